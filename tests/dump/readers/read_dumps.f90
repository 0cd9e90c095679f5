! Reads a dump of the two records of make_reader_sample as Fortran sequential
! unformatted records (compiled as is for -bin, with -fconvert=big-endian for -ieee) and
! checks every value against float(R * 10^-D + (10^-D * 2^E) * X), worked out here.
program read_dumps
  implicit none
  character(len=4096) :: path
  integer :: failures

  call get_command_argument(1, path)
  open (10, file=trim(path), form='unformatted', access='sequential', status='old', &
        action='read')
  failures = 0
  ! Record 1: 5 x 3, point i missing when i mod 7 = 3; record 2: 4 x 2, no bitmap.
  call check_record(1, 15, .true., 331_8, 7_8, 4096_8, 2005.0d0, 0.1d0, -2, failures)
  call check_record(2, 8, .false., 4099_8, 11_8, 65536_8, -1.5d0, 100.0d0, 3, failures)
  call check_end(2, failures)
  close (10)
  if (failures /= 0) then
    print '(a, i0, a)', 'read_dumps: ', failures, ' wrong values or records'
    stop 1
  end if
  print '(a)', 'read_dumps: ' // trim(path) // ' holds the expected values'

contains

  ! Positions the file at the start of record k (after an error the position is lost).
  subroutine go_to_record(k)
    integer, intent(in) :: k
    integer :: j

    rewind (10)
    do j = 1, k - 1
      read (10)
    end do
  end subroutine go_to_record

  subroutine check_record(k, n, with_bitmap, step, offset, modulus, reference, dec, e, failures)
    integer, intent(in) :: k, n, e
    logical, intent(in) :: with_bitmap
    integer(8), intent(in) :: step, offset, modulus
    real(8), intent(in) :: reference, dec
    integer, intent(inout) :: failures
    real(4) :: values(n), longer(n + 1), expected
    real(4), parameter :: missing = 9.999e20
    integer :: i, ios

    ! The record holds exactly n values: n + 1 cannot be read from it.
    call go_to_record(k)
    read (10, iostat=ios) longer
    if (ios <= 0) then
      print '(a, i0, a, i0, a)', 'record ', k, ' is not one of ', n, ' values'
      failures = failures + 1
    end if
    call go_to_record(k)
    read (10) values
    do i = 0, n - 1
      if (with_bitmap .and. mod(i, 7) == 3) then
        expected = missing
      else
        expected = real(reference * dec + (dec * 2.0d0**e) * &
                        real(mod(step * i + offset, modulus), 8), 4)
      end if
      if (values(i + 1) /= expected) then
        print '(a, i0, a, i0, a, es16.8, a, es16.8)', 'record ', k, ' point ', i, ': ', &
          values(i + 1), ' not ', expected
        failures = failures + 1
      end if
    end do
  end subroutine check_record

  subroutine check_end(records, failures)
    integer, intent(in) :: records
    integer, intent(inout) :: failures
    real(4) :: extra
    integer :: ios

    call go_to_record(records + 1)
    read (10, iostat=ios) extra
    if (ios >= 0) then
      print '(a, i0, a)', 'the dump holds more than ', records, ' records'
      failures = failures + 1
    end if
  end subroutine check_end

end program read_dumps
