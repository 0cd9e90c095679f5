// The netCDF C library, loaded the first time -netcdf calls into it.
//
// The library brings HDF5, curl, TLS, Kerberos, LDAP, ICU and more: 45 shared objects
// whose loading and relocation took about 10 ms at the start of every run, a listing or
// a dump into a file as much as a conversion to netCDF. The program does not link it:
// the functions the writer calls are defined here, and each looks up the library's own
// on its first call (dlopen of the library the build found, by its soname). Without the
// library at run time every call fails with NC_ENOTBUILT, and nc_strerror says why.
#include <dlfcn.h>
#include <netcdf.h>

#include <bit>
#include <string>

namespace {

struct Library {
  void* handle = nullptr;
  std::string why_not;  // when it could not be loaded
};

const Library& library() {
  static const Library loaded = [] {
    Library l;
    l.handle = dlopen(DOVIX_NETCDF_SONAME, RTLD_LAZY | RTLD_LOCAL);
    if (!l.handle) {
      const char* error = dlerror();
      l.why_not = std::string("the netCDF library cannot be loaded (") +
                  (error ? error : DOVIX_NETCDF_SONAME) + ")";
    }
    return l;
  }();
  return loaded;
}

// The library's function `name`, of the type netcdf.h declares; null without it.
template <typename Function>
Function* real(const char* name) {
  void* handle = library().handle;
  return handle ? std::bit_cast<Function*>(dlsym(handle, name)) : nullptr;
}

}  // namespace

extern "C" {

const char* nc_strerror(int status) {
  static auto* const f = real<decltype(nc_strerror)>("nc_strerror");
  return f ? f(status) : library().why_not.c_str();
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

int nc_close(int ncid) {
  static auto* const f = real<decltype(nc_close)>("nc_close");
  return f ? f(ncid) : NC_ENOTBUILT;
}

int nc_abort(int ncid) {
  static auto* const f = real<decltype(nc_abort)>("nc_abort");
  return f ? f(ncid) : NC_ENOTBUILT;
}

}  // extern "C"
