/*
 * Writes ready-made chunks into the variables of an existing netCDF-4 file by way of HDF5. The
 * constructor opens the file and one dataset for each name, in the order given, so the index that
 * write takes is a position in that list. close reports failures and empties the handles, after
 * which the destructor finds nothing left to close. Without DOVIX_HAVE_HDF5 the second set of
 * definitions is built, whose constructor throws.
 */
#include "netcdf/library/whole_chunks.h"

#include "netcdf/netcdf_output.h"

#ifdef DOVIX_HAVE_HDF5
#include "netcdf/library/hdf5_library.h"
#endif

namespace dovix {

#ifdef DOVIX_HAVE_HDF5

struct WholeChunks::Handles {
  hid_t file = H5I_INVALID_HID;
  std::vector<hid_t> datasets;
  std::vector<hsize_t> offset;

  void close_all() {
    // Results are ignored here, since this runs in the destructor and on the way to another error.
    for (const hid_t d : datasets) hdf5().H5Dclose(d);
    datasets.clear();
    if (file != H5I_INVALID_HID) hdf5().H5Fclose(file);
    file = H5I_INVALID_HID;
  }
};

bool WholeChunks::available() {
  return true;
}

WholeChunks::WholeChunks(const std::string& path, const std::vector<std::string>& variables)
    : handles_(std::make_unique<Handles>()) {
  const Hdf5Library& h5 = hdf5();
  // The failures are reported here, not printed by HDF5.
  h5.H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t access = h5.H5Pcreate(h5.file_access());
  // Alignment belongs to the access list and is not kept in the file, so it is set again for the
  // chunks allocated from here on.
  h5.H5Pset_alignment(access, chunk_alignment_threshold, chunk_alignment);
  handles_->file = h5.H5Fopen(path.c_str(), h5.read_write(), access);
  h5.H5Pclose(access);
  if (handles_->file < 0) throw NetcdfError("open: HDF5 cannot open the file again");
  for (const std::string& name : variables) {
    const hid_t dataset = h5.H5Dopen2(handles_->file, name.c_str(), H5P_DEFAULT);
    if (dataset < 0) {
      // The destructor does not run for a constructor that throws, and Handles closes nothing by
      // itself.
      handles_->close_all();
      throw NetcdfError(name + ": HDF5 cannot open the variable");
    }
    handles_->datasets.push_back(dataset);
  }
}

WholeChunks::~WholeChunks() {
  if (handles_) handles_->close_all();
}

void WholeChunks::write(std::size_t variable, const std::vector<std::size_t>& start,
                        std::size_t octets, const void* data) {
  handles_->offset.assign(start.begin(), start.end());
  if (hdf5().H5Dwrite_chunk(handles_->datasets[variable], H5P_DEFAULT, 0, handles_->offset.data(),
                            octets, data) < 0) {
    throw NetcdfError("write: HDF5 failed to write a chunk");
  }
}

void WholeChunks::close() {
  bool failed = false;
  // The close stands before `|| failed`, so an earlier failure does not skip closing the remaining
  // datasets.
  for (const hid_t d : handles_->datasets) failed = hdf5().H5Dclose(d) < 0 || failed;
  handles_->datasets.clear();
  failed = hdf5().H5Fclose(handles_->file) < 0 || failed;
  handles_->file = H5I_INVALID_HID;
  if (failed) throw NetcdfError("close: HDF5 failed to write the file out");
}

#else

struct WholeChunks::Handles {};

bool WholeChunks::available() {
  return false;
}

WholeChunks::WholeChunks(const std::string&, const std::vector<std::string>&) {
  throw NetcdfError("this dovix was built without the HDF5 headers");
}

WholeChunks::~WholeChunks() = default;

void WholeChunks::write(std::size_t, const std::vector<std::size_t>&, std::size_t, const void*) {}

void WholeChunks::close() {}

#endif

}  // namespace dovix
