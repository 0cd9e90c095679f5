// The netCDF C library and HDF5, loaded the first time -netcdf calls into them.
//
// The two bring curl, TLS, Kerberos, LDAP, ICU and more: 45 shared objects whose loading
// and relocation took about 10 ms at the start of every run, a listing or a dump into a
// file as much as a conversion to netCDF. The program does not link them: the functions
// the writer calls are defined here, and each looks up the library's own on its first
// call (dlopen of the library the build found, by its soname). Without the library at
// run time every call fails (NC_ENOTBUILT, or HDF5's negative status), and nc_strerror
// says why.
#include <dlfcn.h>
#include <netcdf.h>

#include <bit>
#include <string>

#ifdef DOVIX_HAVE_HDF5
#include <hdf5.h>
#endif

namespace {

struct Library {
  void* handle = nullptr;
  std::string why_not;  // when it could not be loaded
};

Library load(const char* soname, const char* what) {
  Library l;
  l.handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!l.handle) {
    const char* error = dlerror();
    l.why_not =
        std::string("the ") + what + " library cannot be loaded (" + (error ? error : soname) + ")";
  }
  return l;
}

const Library& netcdf() {
  static const Library loaded = load(DOVIX_NETCDF_SONAME, "netCDF");
  return loaded;
}

// The function `name` of `library`, of the type its header declares; null without it.
template <typename Function>
Function* real(const Library& library, const char* name) {
  return library.handle ? std::bit_cast<Function*>(dlsym(library.handle, name)) : nullptr;
}

template <typename Function>
Function* real(const char* name) {
  return real<Function>(netcdf(), name);
}

}  // namespace

extern "C" {

const char* nc_strerror(int status) {
  static auto* const f = real<decltype(nc_strerror)>("nc_strerror");
  return f ? f(status) : netcdf().why_not.c_str();
}

int nc_create(const char* path, int mode, int* ncid) {
  static auto* const f = real<decltype(nc_create)>("nc_create");
  return f ? f(path, mode, ncid) : NC_ENOTBUILT;
}

int nc_def_dim(int ncid, const char* name, size_t length, int* dim) {
  static auto* const f = real<decltype(nc_def_dim)>("nc_def_dim");
  return f ? f(ncid, name, length, dim) : NC_ENOTBUILT;
}

int nc_def_var(int ncid, const char* name, nc_type type, int dims, const int* dim_ids, int* var) {
  static auto* const f = real<decltype(nc_def_var)>("nc_def_var");
  return f ? f(ncid, name, type, dims, dim_ids, var) : NC_ENOTBUILT;
}

int nc_def_var_chunking(int ncid, int var, int storage, const size_t* chunks) {
  static auto* const f = real<decltype(nc_def_var_chunking)>("nc_def_var_chunking");
  return f ? f(ncid, var, storage, chunks) : NC_ENOTBUILT;
}

int nc_def_var_deflate(int ncid, int var, int shuffle, int deflate, int level) {
  static auto* const f = real<decltype(nc_def_var_deflate)>("nc_def_var_deflate");
  return f ? f(ncid, var, shuffle, deflate, level) : NC_ENOTBUILT;
}

int nc_def_var_fill(int ncid, int var, int no_fill, const void* fill_value) {
  static auto* const f = real<decltype(nc_def_var_fill)>("nc_def_var_fill");
  return f ? f(ncid, var, no_fill, fill_value) : NC_ENOTBUILT;
}

int nc_set_var_chunk_cache(int ncid, int var, size_t size, size_t elements, float preemption) {
  static auto* const f = real<decltype(nc_set_var_chunk_cache)>("nc_set_var_chunk_cache");
  return f ? f(ncid, var, size, elements, preemption) : NC_ENOTBUILT;
}

int nc_put_att_text(int ncid, int var, const char* name, size_t length, const char* text) {
  static auto* const f = real<decltype(nc_put_att_text)>("nc_put_att_text");
  return f ? f(ncid, var, name, length, text) : NC_ENOTBUILT;
}

int nc_put_att_longlong(int ncid, int var, const char* name, nc_type type, size_t length,
                        const long long* values) {
  static auto* const f = real<decltype(nc_put_att_longlong)>("nc_put_att_longlong");
  return f ? f(ncid, var, name, type, length, values) : NC_ENOTBUILT;
}

int nc_put_att_double(int ncid, int var, const char* name, nc_type type, size_t length,
                      const double* values) {
  static auto* const f = real<decltype(nc_put_att_double)>("nc_put_att_double");
  return f ? f(ncid, var, name, type, length, values) : NC_ENOTBUILT;
}

int nc_enddef(int ncid) {
  static auto* const f = real<decltype(nc_enddef)>("nc_enddef");
  return f ? f(ncid) : NC_ENOTBUILT;
}

int nc_inq_varid(int ncid, const char* name, int* var) {
  static auto* const f = real<decltype(nc_inq_varid)>("nc_inq_varid");
  return f ? f(ncid, name, var) : NC_ENOTBUILT;
}

int nc_inq_dimlen(int ncid, int dim, size_t* length) {
  static auto* const f = real<decltype(nc_inq_dimlen)>("nc_inq_dimlen");
  return f ? f(ncid, dim, length) : NC_ENOTBUILT;
}

int nc_put_var_double(int ncid, int var, const double* values) {
  static auto* const f = real<decltype(nc_put_var_double)>("nc_put_var_double");
  return f ? f(ncid, var, values) : NC_ENOTBUILT;
}

int nc_put_var_longlong(int ncid, int var, const long long* values) {
  static auto* const f = real<decltype(nc_put_var_longlong)>("nc_put_var_longlong");
  return f ? f(ncid, var, values) : NC_ENOTBUILT;
}

int nc_put_vara_float(int ncid, int var, const size_t* start, const size_t* count,
                      const float* values) {
  static auto* const f = real<decltype(nc_put_vara_float)>("nc_put_vara_float");
  return f ? f(ncid, var, start, count, values) : NC_ENOTBUILT;
}

int nc_get_alignment(int* threshold, int* alignment) {
  static auto* const f = real<decltype(nc_get_alignment)>("nc_get_alignment");
  return f ? f(threshold, alignment) : NC_ENOTBUILT;
}

int nc_set_alignment(int threshold, int alignment) {
  static auto* const f = real<decltype(nc_set_alignment)>("nc_set_alignment");
  return f ? f(threshold, alignment) : NC_ENOTBUILT;
}

int nc_close(int ncid) {
  static auto* const f = real<decltype(nc_close)>("nc_close");
  return f ? f(ncid) : NC_ENOTBUILT;
}

int nc_abort(int ncid) {
  static auto* const f = real<decltype(nc_abort)>("nc_abort");
  return f ? f(ncid) : NC_ENOTBUILT;
}

}  // extern "C"

#ifdef DOVIX_HAVE_HDF5

namespace {

const Library& hdf5() {
  static const Library loaded = load(DOVIX_HDF5_SONAME, "HDF5");
  return loaded;
}

}  // namespace

extern "C" {

// The class of file access property lists, which H5P_FILE_ACCESS reads after H5open():
// the library's value, copied when H5open() has set it.
hid_t H5P_CLS_FILE_ACCESS_ID_g = H5I_INVALID_HID;

herr_t H5open(void) {
  static auto* const f = real<decltype(H5open)>(hdf5(), "H5open");
  if (!f) return -1;
  const herr_t status = f();
  if (const void* value = dlsym(hdf5().handle, "H5P_CLS_FILE_ACCESS_ID_g")) {
    H5P_CLS_FILE_ACCESS_ID_g = *static_cast<const hid_t*>(value);
  }
  return status;
}

herr_t H5check_version(unsigned major, unsigned minor, unsigned release) {
  static auto* const f = real<decltype(H5check_version)>(hdf5(), "H5check_version");
  return f ? f(major, minor, release) : -1;
}

herr_t H5Eset_auto2(hid_t stack, H5E_auto2_t report, void* data) {
  static auto* const f = real<decltype(H5Eset_auto2)>(hdf5(), "H5Eset_auto2");
  return f ? f(stack, report, data) : -1;
}

hid_t H5Pcreate(hid_t property_class) {
  static auto* const f = real<decltype(H5Pcreate)>(hdf5(), "H5Pcreate");
  return f ? f(property_class) : H5I_INVALID_HID;
}

herr_t H5Pset_alignment(hid_t access, hsize_t threshold, hsize_t alignment) {
  static auto* const f = real<decltype(H5Pset_alignment)>(hdf5(), "H5Pset_alignment");
  return f ? f(access, threshold, alignment) : -1;
}

herr_t H5Pclose(hid_t list) {
  static auto* const f = real<decltype(H5Pclose)>(hdf5(), "H5Pclose");
  return f ? f(list) : -1;
}

hid_t H5Fopen(const char* path, unsigned flags, hid_t access) {
  static auto* const f = real<decltype(H5Fopen)>(hdf5(), "H5Fopen");
  return f ? f(path, flags, access) : H5I_INVALID_HID;
}

herr_t H5Fclose(hid_t file) {
  static auto* const f = real<decltype(H5Fclose)>(hdf5(), "H5Fclose");
  return f ? f(file) : -1;
}

hid_t H5Dopen2(hid_t file, const char* name, hid_t access) {
  static auto* const f = real<decltype(H5Dopen2)>(hdf5(), "H5Dopen2");
  return f ? f(file, name, access) : H5I_INVALID_HID;
}

herr_t H5Dwrite_chunk(hid_t dataset, hid_t transfer, uint32_t filters, const hsize_t* offset,
                      size_t size, const void* data) {
  static auto* const f = real<decltype(H5Dwrite_chunk)>(hdf5(), "H5Dwrite_chunk");
  return f ? f(dataset, transfer, filters, offset, size, data) : -1;
}

herr_t H5Dclose(hid_t dataset) {
  static auto* const f = real<decltype(H5Dclose)>(hdf5(), "H5Dclose");
  return f ? f(dataset) : -1;
}

}  // extern "C"

#endif
