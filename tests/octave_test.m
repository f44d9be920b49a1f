% The Octave front end against the program: the example graphs give the
% program's numbers bit for bit; a sweep; refusals with their identifiers;
% a stack with one refused network. Run by tools/test-all:
%   SMALLWORLD_RATIOS=build/default/smallworld-ratios octave-cli tests/octave_test.m
started = tic();
root = fileparts(fileparts(mfilename('fullpath')));
addpath(fullfile(root, 'octave'));
ratios = getenv('SMALLWORLD_RATIOS');
work = tempname(); mkdir(work); copyfile(fullfile(root, 'examples', 'graphs'), fullfile(work, 'graphs'));

function rows = table_rows(path)
  lines = strsplit(regexprep(fileread(path), '\n+$', ''), "\n");  % a row may end in empty cells
  heads = strsplit(lines{1}, "\t", "CollapseDelimiters", false);
  rows = {};
  for k = 2:numel(lines)
    rows{end + 1} = cell2struct(strsplit(lines{k}, "\t", "CollapseDelimiters", false)', heads', 1);
  end
end

function same_as_program(T, row, where)
  for column = fieldnames(T)'
    c = column{1};
    if ~isfield(row, c) || any(strcmp(c, {'network', 'sweep_value', 'density_ties'}))
      continue;
    end
    mine = T.(c);
    if ischar(mine)
      assert(strcmp(mine, row.(c)), '%s: %s is %s, the program has %s', where, c, mine, row.(c));
    elseif isempty(row.(c))
      assert(isnan(mine), '%s: %s is %g where the program has none', where, c, mine);
    else
      theirs = str2double(row.(c));
      assert(isequaln(double(mine), theirs), '%s: %s is %.17g, the program has %.17g', where, c, double(mine), theirs);
    end
  end
end

% The examples, with lattices and the propensity: every column equal.
status = system(sprintf('"%s" --references 20 --lattice-references 2 --swp --no-files --table "%s" "%s"', ...
                        ratios, fullfile(work, 't.tsv'), fullfile(work, 'graphs')));
assert(status == 0);
rows = table_rows(fullfile(work, 't.tsv'));
for k = 1:numel(rows)
  A = load(fullfile(work, 'graphs', [rows{k}.network '_graph.txt']));
  T = smallworld_ratios(A, 'references', 20, 'lattice_references', 2, 'swp', true);
  same_as_program(T, rows{k}, rows{k}.network);
end
assert(smallworld_sigma(A, 'references', 20) == str2double(rows{end}.sigma));

% A sweep over density, as the program's.
status = system(sprintf('"%s" --references 5 --density 0.1,0.13 --no-files --table "%s" "%s"', ...
                        ratios, fullfile(work, 's.tsv'), fullfile(work, 'graphs')));
assert(status == 0);
swept = table_rows(fullfile(work, 's.tsv'));
T = smallworld_ratios(load(fullfile(work, 'graphs', 'sub-01_graph.txt')), 'references', 5, 'density', [0.13 0.1]);
assert(isequal([T.sweep_value], [0.1 0.13]));
for k = 1:2
  same_as_program(T(k), swept{k}, sprintf('density %g', T(k).sweep_value));
end

% Refusals by identifier, with the reason and this front end's remedy.
ring = full(sparse([1:6 7:10], [2:6 1 8:10 7], 1, 10, 10)); ring = ring + ring';
try
  smallworld_ratios(ring);
  error('not refused');
catch err
  assert(strcmp(err.identifier, 'smallworld:refused'), err.identifier);
  % The reason alone, as the program says it: no gateway's name before it.
  assert(strcmp(err.message, "disconnected: 2 components ('largest_component', true analyses the largest)"), err.message);
end
bad = {{'references', 0}, {'clustering', 'avg'}, {'lattice_order', 'ring'}, {'refs', 3}, ...
       {'edges', true, 'directed', true, 'transpose', true}};  % an edge list's arcs are read as given
for k = 1:numel(bad)
  try
    smallworld_ratios(A, bad{k}{:});
    error('not refused: %s', bad{k}{1});
  catch err
    assert(strcmp(err.identifier, 'smallworld:badSetting'), '%s: %s', bad{k}{1}, err.identifier);
  end
end
% What this front end's values convert to: NaN is no flag, 2^64 no seed; an
% int32 and a 1 are taken; the uint64 seed a result holds is taken back.
said = {{{'weighted', NaN}, 'weighted must be true or false, not nan'}, ...
        {{'seed', 2^64}, 'seed must be a whole number from 0 to 18446744073709551615, not 18446744073709551616'}, ...
        {{'density', '0.1'}, 'density must be a number, not char'}};
for k = 1:numel(said)
  try
    smallworld_ratios(A, said{k}{1}{:});
    error('not refused: %s', said{k}{1}{1});
  catch err
    assert(strcmp(err.identifier, 'smallworld:badSetting') && ~isempty(strfind(err.message, said{k}{2})), err.message);
  end
end
T = smallworld_ratios(A, 'references', int32(5), 'largest_component', 1, 'seed', uint64(18446744073709551615));
assert(isa(T.seed, 'uint64') && T.seed == intmax('uint64'));
assert(isequal(smallworld_ratios(A, 'references', 5, 'seed', T.seed, 'largest_component', true).sigma, T.sigma));

% A stack with one refused network: its reason as status, the others go on.
cut = A; cut(1:5, 6:end) = 0; cut(6:end, 1:5) = 0;  % nodes 1-5 cut off from the rest
stack = cat(3, A, cut, A);
T = smallworld_ratios(stack, 'references', 5);
assert(isequal([T.network], 1:3));
assert(strcmp(T(1).status, 'ok') && strcmp(T(3).status, 'ok') && isequal(T(1).sigma, T(3).sigma));
assert(strncmp(T(2).status, 'disconnected', 12) && isempty(T(2).sigma), T(2).status);
% 'progress', true: a line after each network.
shown = evalc('smallworld_ratios(stack, ''references'', 5, ''progress'', true);');
assert(~isempty(strfind(shown, 'smallworld_ratios: 3 of 3 networks and values')), shown);

% An edge list counted from 1 is the matrix's graph.
[u, v] = find(triu(A));
E = smallworld_ratios([u v], 'edges', true, 'references', 5);
M = smallworld_ratios(A, 'references', 5);
assert(isequal(E.sigma, M.sigma));
% The edge rule applies to an edge list's weights as to the matrix's.
W = [u v A(sub2ind(size(A), u, v))];
E = smallworld_ratios(W, 'edges', true, 'references', 5, 'density', 0.1, 'largest_component', true);
M = smallworld_ratios(A, 'references', 5, 'density', 0.1, 'largest_component', true);
assert(isequal([E.edges, E.sigma], [M.edges, M.sigma]), 'edges %d and %d', E.edges, M.edges);

% Ctrl-C (SIGINT, as a terminal sends it) stops a long call in a second
% Octave promptly, as it stops Octave's own functions: the script ends there.
long = fullfile(work, 'long.m');
fid = fopen(long, 'w');
fprintf(fid, ['addpath(''%s''); n = 1500; B = zeros(n);\n' ...
              'for i = 1:n, for d = 1:5, j = mod(i + d - 1, n) + 1; B(i, j) = 1; B(j, i) = 1; end, end\n' ...
              'disp(''computing''); fflush(stdout); smallworld_ratios(B, ''references'', 10000, ''jobs'', 1); disp(''finished'');\n'], ...
        fullfile(root, 'octave'));
fclose(fid);
% The signal 4 s after the start (the matrix is built in about 1 s, the
% call would take minutes); killed outright 30 s later if not heard.
heard = tic();
[status, out] = system(sprintf('timeout -s INT -k 30 4 octave-cli --no-gui -q "%s" 2>&1', long));
took = toc(heard);
assert(~isempty(strfind(out, 'computing')) && isempty(strfind(out, 'finished')), out);
assert(status == 124 && took < 10, 'status %d after %.1f s: %s', status, took, out);
rmdir(work, 's');
% Counted with the other suites' tests: the nine checks above.
printf('9 passed in %.1fs (octave: %d example networks, a sweep, refusals, conversions, a stack, an edge list and its rule, Ctrl-C)\n', toc(started), numel(rows));
