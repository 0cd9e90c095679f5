% check_octave_csv(csv, record_file, listing)
% Reads a -csv dump of a latitude/longitude record as an Octave user does (dlmread past
% the header line, empty fields as NaN) and checks it against what went into the record:
% the values of expected_values (a missing point NaN) and the coordinates from the GDS
% numbers of the first -mv listing line (La1 Lo1 La2 Lo2 Di Dj, numbers 15 to 20).
function check_octave_csv(csv, record_file, listing)
  c = dlmread(csv, ',', 1, 0, 'emptyvalue', NaN);
  [nx, ny, expected] = expected_values(record_file);
  numbers = dlmread(listing, ' ', [0 0 0 19]);
  if ~isequal(size(c), [nx * ny, 3])
    error('%s: %s columns and rows, expected [%d 3]', csv, mat2str(size(c)), nx * ny);
  end
  missing = expected == single(9.999e20);
  if ~isequal(isnan(c(:, 3)), missing)
    error('%s: missing points differ', csv);
  end
  if ~isequal(single(c(~missing, 3)), expected(~missing))
    error('%s: values differ', csv);
  end
  [i, j] = ndgrid(0:nx - 1, 0:ny - 1);
  lat = numbers(15) / 1000 - j(:) * numbers(20) / 1000;
  lon = numbers(16) / 1000 + i(:) * numbers(19) / 1000;
  if max(abs(c(:, 1) - lat)) > 1e-6 || max(abs(c(:, 2) - lon)) > 1e-6
    error('%s: coordinates differ', csv);
  end
  printf('ok: Octave dlmread reads the -csv dump %s\n', csv);
end
