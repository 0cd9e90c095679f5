% check_matlab_dump(dump, record_files)
% Reads a binary dump written with -M and headers, one block per record, as an Octave
% user does: length word, nx, ny, nx*ny singles, length word, all in the host's byte
% order. Each block must hold what went into the record of the same place in
% record_files (a cell array of the files read by expected_values).
function check_matlab_dump(dump, record_files)
  fid = fopen(dump, 'r', 'native');
  if fid < 0
    error('cannot open %s', dump);
  end
  for k = 1:numel(record_files)
    [nx, ny, expected] = expected_values(record_files{k});
    lead = fread(fid, 1, 'int32');
    size_words = fread(fid, 2, 'int32');
    values = fread(fid, nx * ny, 'single=>single');
    trail = fread(fid, 1, 'int32');
    if numel(trail) ~= 1
      error('block %d: the dump ends early', k);
    end
    if lead ~= 4 * nx * ny || trail ~= lead
      error('block %d: length words %d and %d, expected %d', k, lead, trail, 4 * nx * ny);
    end
    if ~isequal(size_words', [nx, ny])
      error('block %d: grid size %s, expected [%d %d]', k, mat2str(size_words'), nx, ny);
    end
    if ~isequal(values, expected)
      at = find(values ~= expected, 1);
      error('block %d: value %d is %.9g, expected %.9g', k, at, values(at), expected(at));
    end
  end
  rest = fread(fid, Inf, 'uint8');
  fclose(fid);
  if ~isempty(rest)
    error('%d octets after the last block', numel(rest));
  end
  printf('ok: Octave reads %d -M blocks (length word, nx, ny, values, length word)\n', ...
         numel(record_files));
end
