function s = smallworld_sigma(A, varargin)
% SMALLWORLD_SIGMA  sigma = (C / C_rand) / (L / L_rand) of one network (Humphries & Gurney 2008).
%   s = smallworld_sigma(A, 'references', 100, ...) takes smallworld_ratios' settings.
  T = smallworld_ratios(A, varargin{:});
  s = [T.sigma];
end
