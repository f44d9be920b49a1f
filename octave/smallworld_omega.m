function w = smallworld_omega(A, varargin)
% SMALLWORLD_OMEGA  omega = L_rand / L - C / C_latt of one network (Telesford et al. 2011).
%   w = smallworld_omega(A, 'lattice_references', 10, ...) takes smallworld_ratios' settings;
%   10 lattice references unless 'lattice_references' is given.
  if ~any(strcmp(varargin(1:2:end), 'lattice_references'))
    varargin = [varargin, {'lattice_references', 10}];
  end
  T = smallworld_ratios(A, varargin{:});
  w = [T.omega];
end
