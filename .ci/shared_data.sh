# Sourced by the CI steps from the repository root: sets shared_data to the shared GRIB
# data, $DOVIX_SHARED_DIR/data when DOVIX_SHARED_DIR is set (the folder CMake's setting of
# that name gives the tests), else beside the repository (../shared/data), or two levels
# up from a worktree one level further down.
if [ -n "${DOVIX_SHARED_DIR:-}" ]; then
  shared_data=$DOVIX_SHARED_DIR/data
else
  shared_data=../shared/data
  [ -d "$shared_data" ] || [ ! -d ../../shared/data ] || shared_data=../../shared/data
fi
