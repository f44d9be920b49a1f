function T = smallworld_ratios(A, varargin)
% SMALLWORLD_RATIOS  Small-world ratios of networks, as smallworld-ratios computes them.
%
%   T = smallworld_ratios(A)                       one network: an n x n matrix
%   T = smallworld_ratios(A, 'references', 100, 'density', 0.05:0.05:0.3, ...)
%   T = smallworld_ratios(S)                       a stack: n x n x subjects (BCT's convention)
%   T = smallworld_ratios(E, 'edges', true)        an m x 2 (or m x 3, weighted) edge list, nodes from 1
%
% T is a struct array, one element per network and value, whose fields are
% the columns of smallworld-ratios' table (nodes, edges, clustering,
% path_length, gamma, lambda, sigma, their standard errors, omega, swi, swp,
% the settings, status and the measures' statuses), with network (the
% slice's index) and sweep_value (NaN without a sweep). The numbers are the
% program's, bit for bit, for the same seed and settings.
%
% It replaces the Brain Connectivity Toolbox loop
%   for k = 1:100, R = randmio_und_connected(A, 10); C(k) = mean(clustering_coef_bu(R)); L(k) = charpath(distance_bin(R)); end
%   gamma = mean(clustering_coef_bu(A)) / mean(C); lambda = charpath(distance_bin(A)) / mean(L); sigma = gamma / lambda;
% by one call: T = smallworld_ratios(A, 'references', 100, 'swaps', 10).
%
% Settings (name-value pairs; the program's options of the same names):
%   'references' (100)       random references, degree-preserving and connected (Maslov & Sneppen 2002)
%   'swaps' (10)             swaps made an edge for each reference
%   'seed' (1)               the references' random streams
%   'clustering' ('local')   C as the mean local clustering (Watts & Strogatz 1998) or 'transitivity'
%   'lattice_references' (0), 'lattice_swaps' (5), 'lattice_order' ('random' or 'file'):
%                            lattices as latmio_und_connected makes them (Sporns & Zwi 2004),
%                            for omega (Telesford et al. 2011) and swi (Neal 2017)
%   'lattice_rule' ('bct')   'networkx': lattices as networkx's lattice_reference makes them
%                            ('lattice_swaps' its rounds), to reproduce networkx's omega
%   'largest_component' (false)  analyse a disconnected network's largest component
%   'density', 'threshold'   how weights become edges (a vector sweeps); 'absolute' (false) |w|;
%                            'density_ties' ('column' as BCT's threshold_proportional, or 'row');
%                            'spanning_tree' (false): with 'density', the maximum spanning tree's
%                            n - 1 edges first, then the strongest others (every node connected)
%   'weighted' (false), 'length' ('inverse' or 'neglog')  Onnela's weighted C (Onnela et al. 2005)
%                            and weighted L
%   'keep_strengths' (false) with 'weighted': each random reference's weights dealt so that every
%                            node keeps about its strength (Rubinov & Sporns 2011)
%   'swp' (false)            the small-world propensity (Muldoon et al. 2016)
%   'efficiency' (false)     global and local efficiency (Latora & Marchiori 2001) against the
%                            random references; a disconnected network is then analysed whole
%   'directed' (false)       arcs: cell (i, j) the arc i -> j ('transpose', true: j -> i), an edge
%                            list's rows source, target; Fagiolo's clustering (Fagiolo 2007), the
%                            mean directed distance, references keeping in- and out-degrees and
%                            strong connectivity (randmio_dir_connected, latmio_dir_connected);
%                            with 'weighted', Fagiolo's weighted clustering and directed paths
%   'jobs' (0: every core)   threads
%   'keep_going' (true)      of a stack or sweep, a refused network gets its reason as status
%   'progress' (false)       a line after each network and value: how many done, the time so far
%
% gamma = C / mean C_rand, lambda = L / mean L_rand, sigma = gamma / lambda
% (Humphries & Gurney 2008). Errors: 'smallworld:refused' (with the reason),
% 'smallworld:badSetting', 'smallworld:badGraph'. Ctrl-C stops a call
% within about a tenth of a second.
  % The settings given, checked by the engine against its table (whose
  % defaults the others take); 'edges', 'keep_going' and a sweep's values
  % are this function's own.
  if mod(numel(varargin), 2) ~= 0
    error('smallworld:badSetting', 'settings come as name-value pairs');
  end
  settings = struct();
  edges = false;
  keep_going = true;
  progress = false;
  values = [];
  rule = '';
  for k = 1:2:numel(varargin)
    name = varargin{k};
    if ~ischar(name)
      error('smallworld:badSetting', 'a setting''s name is a character vector, not %s', class(name));
    end
    value = varargin{k + 1};
    switch name
      case 'edges'
        edges = value;
      case 'keep_going'
        keep_going = value;
      case 'progress'
        if ~((islogical(value) || isnumeric(value)) && isscalar(value) && (value == 0 || value == 1))
          error('smallworld:badSetting', 'progress must be true or false');
        end
        progress = logical(value);
      case {'density', 'threshold'}
        if ~isempty(rule) && ~strcmp(rule, name)
          error('smallworld:badSetting', 'density and threshold both say which weights are edges: give one');
        end
        rule = name;
        if isnumeric(value)
          values = unique(double(value(:)))';
        else
          values = value;  % the engine says what is wrong with it
        end
      case 'jobs'
        if ~(isnumeric(value) && isscalar(value) && value == 0)  % 0: every core, as this function has always taken it
          settings.jobs = value;
        end
      otherwise
        settings.(name) = value;
    end
  end
  if isempty(rule)
    values = NaN;
  end
  sweep = numel(values) > 1;
  if ~edges && ndims(A) == 3
    networks = size(A, 3);
  else
    networks = 1;
  end
  rows = {};
  started = tic();
  for s = 1:networks
    for v = values
      given = settings;
      if ~isempty(rule)
        given.(rule) = v;
      end
      try
        if networks > 1
          r = smallworld_mex(double(A(:, :, s)), given, logical(edges));
        else
          r = smallworld_mex(double(A), given, logical(edges));
        end
      catch err
        % Octave puts the gateway's name before its messages; the reason is
        % said as the program says it.
        reason = regexprep(err.message, '^smallworld_mex: ', '');
        if ~keep_going || (networks == 1 && ~sweep) || ~strcmp(err.identifier, 'smallworld:refused')
          if strncmp(err.identifier, 'smallworld:', 11)
            error(err.identifier, '%s', reason);
          end
          rethrow(err);
        end
        r = struct('status', reason);
      end
      r.network = s;
      if sweep || ~isempty(rule)
        r.sweep_value = v;
      else
        r.sweep_value = NaN;
      end
      rows{end + 1} = r;
      if progress
        printf('smallworld_ratios: %d of %d networks and values, %.1f s\n', numel(rows), networks * numel(values), ...
               toc(started));
        fflush(stdout);
      end
    end
  end
  names = {};
  for k = 1:numel(rows)
    names = [names, setdiff(fieldnames(rows{k})', names, 'stable')];
  end
  order = [{'network', 'sweep_value'}, setdiff(names, {'network', 'sweep_value'}, 'stable')];
  T = repmat(cell2struct(cell(numel(order), 1), order, 1), 1, numel(rows));
  for k = 1:numel(rows)
    fields = fieldnames(rows{k});
    for f = 1:numel(fields)
      T(k).(fields{f}) = rows{k}.(fields{f});
    end
  end
end
