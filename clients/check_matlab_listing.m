% check_matlab_listing(listing, expected_numbers, expected_texts)
% Reads a -mv listing as a MATLAB script would: four lines per record, the first parsed
% as one numeric row. The rows must equal expected_numbers (one row per record) and
% lines 2 to 4 the three lines per record of expected_texts.
function check_matlab_listing(listing, expected_numbers, expected_texts)
  lines = read_lines(listing);
  texts = read_lines(expected_texts);
  expected = load('-ascii', expected_numbers);
  records = rows(expected);
  if numel(lines) ~= 4 * records
    error('%s: %d lines, expected 4 for each of %d records', listing, numel(lines), records);
  end
  listed = zeros(0, 20);
  for k = 1:records
    first = lines{4 * k - 3};
    % Only integers, each followed by one blank: the row a numeric reader needs.
    if isempty(regexp(first, '^(-?[0-9]+ )+$', 'once'))
      error('record %d: first line is not a row of integers: "%s"', k, first);
    end
    row = sscanf(first, '%d')';
    if numel(row) ~= 20
      error('record %d: %d numbers in "%s", expected 20', k, numel(row), first);
    end
    listed(k, :) = row;
    for j = 1:3
      if ~strcmp(lines{4 * k - 3 + j}, texts{3 * (k - 1) + j})
        error('record %d, line %d: "%s", expected "%s"', k, j + 1, ...
              lines{4 * k - 3 + j}, texts{3 * (k - 1) + j});
      end
    end
  end
  if ~isequal(listed, expected)
    bad = find(any(listed ~= expected, 2))';
    error('numeric rows differ from what went into records %s:\n%s\nexpected\n%s', ...
          mat2str(bad), mat2str(listed(bad, :)), mat2str(expected(bad, :)));
  end
  printf('ok: Octave reads the -mv listing of %d records as numeric rows\n', records);
end

function lines = read_lines(file)
  fid = fopen(file, 'r');
  if fid < 0
    error('cannot open %s', file);
  end
  lines = {};
  while true
    line = fgetl(fid);
    if ~ischar(line)
      break;
    end
    lines{end + 1} = line;
  end
  fclose(fid);
end
