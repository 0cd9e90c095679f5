% [nx, ny, values] = expected_values(file)
% Works out the values of one record from what went into it: file holds "nx ny R D E",
% then per grid point its bitmap bit and packed integer X. A present point is
% single(R*10^-D + (10^-D*2^E)*X), in double until the last rounding, with 10^-D by
% the program's repeated squaring; a missing point holds 9.999e20 as a single.
function [nx, ny, values] = expected_values(file)
  fid = fopen(file, 'r');
  if fid < 0
    error('cannot open %s', file);
  end
  head = fscanf(fid, '%f', 5);
  points = fscanf(fid, '%f', [2, Inf])';
  fclose(fid);
  nx = head(1);
  ny = head(2);
  reference = head(3);
  dec = int_power(10, -head(4));
  scale = dec * int_power(2, head(5));
  values = single(reference * dec + scale * points(:, 2));
  values(points(:, 1) == 0) = single(9.999e20);
end

% x^y for an integer y: one reciprocal first, then products rounded at each step.
function r = int_power(x, y)
  if y < 0
    y = -y;
    x = 1 / x;
  end
  r = 1;
  while y ~= 0
    if mod(y, 2) == 1
      r = r * x;
    end
    x = x * x;
    y = floor(y / 2);
  end
end
