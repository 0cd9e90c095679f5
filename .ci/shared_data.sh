# Sourced by the CI steps from the repository root: sets shared_data to the shared GRIB
# data beside the repository (../shared/data), or two levels up from a worktree one level
# further down.
shared_data=../shared/data
[ -d "$shared_data" ] || [ ! -d ../../shared/data ] || shared_data=../../shared/data
