// The compiled part of the Python module: the library's archives and records, their values
// and coordinates handed to numpy without a copy, and every failure a dovix.Error of the
// kind the library names. The package around it (python/dovix/) gives the Python faces.
//
// The GIL is released only around calls of the library, which touch no Python object; the
// Python objects of their arguments and results are made or read while it is held.

#include <dovix/dovix.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

// One row ties a library kind to its Python class. The row's index is also the index of the class
// in error_classes, so the two arrays must stay parallel.
struct KindInfo {
  dovix::ErrorKind kind;
  const char* class_name;
  const char* kind_name;
  int status;  // the class's default; an Error raised for a failure carries its own
  const char* doc;
};

// The count is written out and must follow the rows: a row too many does not compile, while a
// count too high leaves rows with null names, which the module's initialization would read.
constexpr std::array<KindInfo, 10> kinds = {{
    {dovix::ErrorKind::cannot_open, "CannotOpen", "cannot_open", 7,
     "The input cannot be opened or is not a GRIB file to search."},
    {dovix::ErrorKind::read_error, "ReadError", "read_error", 8,
     "Reading the input failed, or a file shrank while it was read."},
    {dovix::ErrorKind::bad_record, "BadRecord", "bad_record", 8,
     "A record's octets do not frame it: lengths, sections, end section."},
    {dovix::ErrorKind::bad_grid, "BadGrid", "bad_grid", 8,
     "A grid description that places no point, or disagrees with the values."},
    {dovix::ErrorKind::not_decoded, "NotDecoded", "not_decoded", 8,
     "A packing that is not decoded, or a data section that does not fit."},
    {dovix::ErrorKind::no_coordinates, "NoCoordinates", "no_coordinates", 8,
     "A grid without coordinates (spherical harmonics, no grid description, ...)."},
    {dovix::ErrorKind::too_large, "TooLarge", "too_large", 8,
     "More grid points than a record can hold."},
    {dovix::ErrorKind::out_of_memory, "OutOfMemory", "out_of_memory", 8,
     "Memory ran out while reading or decoding."},
    {dovix::ErrorKind::bad_argument, "BadArgument", "bad_argument", 8,
     "An index past the records, a place off the Earth, records of different shapes, ..."},
    {dovix::ErrorKind::layout_conflict, "LayoutConflict", "layout_conflict", 8,
     "Records that do not share one netCDF layout: two of them fill one cell."},
}};

// The exception classes, made once when the module is imported and kept for its life.
PyObject* error_base = nullptr;
// Slot i holds the class of kinds[i]. The slots are null until the module is initialized, and the
// references they hold are not given back.
std::array<PyObject*, kinds.size()> error_classes{};

// Text for Python whatever octets it holds (a path, a name read from a record).
py::str text(const std::string& s) {
  // With "replace", octets that are not valid UTF-8 become U+FFFD instead of raising an error. The
  // call returns a new reference, which reinterpret_steal takes over without counting it again.
  PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<py::ssize_t>(s.size()), "replace");
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

// Sets the Python error of `e`: an instance of its kind's class with .status and .kind.
void set_error(const dovix::Error& e) {
  const std::string message = e.what();
  // A kind without a row of its own falls back to the last row, so k is a valid index whatever the
  // loop finds.
  std::size_t k = kinds.size() - 1;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i].kind == e.kind()) k = i;
  }
  PyObject* cls = error_classes[k];
  PyObject* text_object =
      PyUnicode_DecodeUTF8(message.data(), static_cast<py::ssize_t>(message.size()), "replace");
  // When a step fails, the Python call has already set an error of its own (out of memory, say).
  // Returning at once leaves that one pending, so the caller sees an exception in either case.
  if (!text_object) return;
  PyObject* instance = PyObject_CallOneArg(cls, text_object);
  Py_DECREF(text_object);
  if (!instance) return;
  // The status set on the instance hides the default of its class. The kind needs no such step, as
  // the class attribute already has the right value.
  PyObject* status = PyLong_FromLong(e.status());
  if (!status || PyObject_SetAttrString(instance, "status", status) < 0) {
    Py_XDECREF(status);
    Py_DECREF(instance);
    return;
  }
  Py_DECREF(status);
  // PyErr_SetObject takes references of its own, so the one held here is still ours to drop.
  PyErr_SetObject(cls, instance);
  Py_DECREF(instance);
}

// Throws the library's exception rather than a Python one, so a bad argument found here takes the
// same way through the translator, and gets the same .kind and .status, as one found by the
// library.
[[noreturn]] void bad_argument(const std::string& message) {
  throw dovix::Error(dovix::ErrorKind::bad_argument, 8, message);
}

// A numpy array over `owned`, which a capsule holding it keeps alive as the array's base:
// the array is the library's own memory, not a copy.
template <class T, class Allocator>
py::array_t<T> handed_over(std::vector<T, Allocator>&& owned, std::vector<py::ssize_t> shape,
                           std::vector<py::ssize_t> strides) {
  using Owned = std::vector<T, Allocator>;
  // Moving the vector to the heap moves its bookkeeping, not its elements. The data pointer is
  // taken from the moved vector, which stays at one address until the capsule deletes it.
  auto owner = std::make_unique<Owned>(std::move(owned));
  T* data = owner->data();
  // The order matters for ownership: if making the capsule throws, owner still frees the vector;
  // once the capsule exists it is the one to delete it, and owner must let go at once or the
  // vector would be freed twice.
  py::capsule base(owner.get(), [](void* p) { delete static_cast<Owned*>(p); });
  owner.release();
  return py::array_t<T>(std::move(shape), std::move(strides), data, base);
}

// Room that a resize leaves as it finds it: values about to be decoded into it need no
// zeros first (writing them would touch every page of the array in one thread).
template <class T>
struct LeftAsFound : std::allocator<T> {
  // Names this allocator again for other element types, so that a container which rebinds it does
  // not end up with the plain std::allocator of a base class that has a rebind of its own.
  template <class U>
  struct rebind {
    using other = LeftAsFound<U>;
  };
  LeftAsFound() = default;
  template <class U>
  LeftAsFound(const LeftAsFound<U>&) noexcept {}  // NOLINT: implicit, as allocators are
  // This is the form vector::resize calls for new elements. Without parentheses after U, a float
  // is left indeterminate, so each element must be written before it is read.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  // Constructions with arguments, such as a fill or a copy, still store their value; only the form
  // without arguments skips the write.
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The shape and strides of a record's values (or of `count` records' values one after the
// other, with a leading axis) as arrays indexed [j, i] on grids of rows and columns: a grid
// scanned by columns holds ni columns of nj values, so its axis j has the unit stride.
struct Layout {
  std::vector<py::ssize_t> shape;
  // In octets, not elements, as numpy counts them.
  std::vector<py::ssize_t> strides;
};

// With ni = 4, nj = 3 and items of 4 octets the shape is {3, 4} either way. By rows the strides
// are {16, 4}; by columns they are {4, 12}, since the next i lies a whole column of 3 values
// further on. The values stay in their stored order, and only the strides tell the two scans
// apart.
Layout layout(const dovix::GridShape& grid, py::ssize_t item, py::ssize_t count = -1) {
  Layout l;
  if (grid.nj > 0) {
    const auto ni = static_cast<py::ssize_t>(grid.ni);
    const auto nj = static_cast<py::ssize_t>(grid.nj);
    l.shape = {nj, ni};
    l.strides = grid.column_major ? std::vector<py::ssize_t>{item, nj * item}
                                  : std::vector<py::ssize_t>{ni * item, item};
  } else {
    l.shape = {static_cast<py::ssize_t>(grid.points)};
    l.strides = {item};
  }
  // The default of -1 means no leading axis, while 0 would still add one, of length zero. For two
  // records of 12 floats the shape gains a leading 2 and the strides a leading 48, the octets from
  // one record to the next.
  if (count >= 0) {
    l.shape.insert(l.shape.begin(), count);
    l.strides.insert(l.strides.begin(), static_cast<py::ssize_t>(grid.points) * item);
  }
  return l;
}

// The same shape of the values' arrays, whichever way the records scan.
bool same_shape(const dovix::GridShape& a, const dovix::GridShape& b) {
  // column_major is left out on purpose: records that differ in it alone can still share one
  // array, because Archive.values rearranges those stored by columns.
  return a.points == b.points && a.ni == b.ni && a.nj == b.nj;
}

// Rows come first, as in the numpy shape: ni = 360 and nj = 181 give "181x360".
std::string shape_text(const dovix::GridShape& g) {
  return g.nj > 0 ? std::to_string(g.nj) + "x" + std::to_string(g.ni)
                  : std::to_string(g.points) + " points";
}

// The ni columns of nj values at `block` rearranged into nj rows of ni.
void columns_to_rows(float* block, std::int64_t ni, std::int64_t nj, std::vector<float>& room) {
  // The block is rewritten in place, so its values are copied out first. The caller owns room, and
  // its memory serves again for the next record. With ni = 3 and nj = 2, the value at i = 1, j = 0
  // is room[2] and goes to block[1].
  room.assign(block, block + ni * nj);
  for (std::int64_t i = 0; i < ni; ++i) {
    for (std::int64_t j = 0; j < nj; ++j) block[j * ni + i] = room[i * nj + j];
  }
}

// A missing key becomes None rather than being dropped, so the dict made from the keys still has
// its name.
py::object key_value(const dovix::KeyValue& key) {
  switch (key.type) {
    case dovix::KeyValue::Type::integer:
      return py::int_(key.integer);
    case dovix::KeyValue::Type::real:
      return py::float_(key.real);
    case dovix::KeyValue::Type::text:
      return text(key.text);
    case dovix::KeyValue::Type::missing:
      break;
  }
  return py::none();
}

// The octets of a contiguous buffer (bytes, bytearray, a contiguous memoryview).
std::vector<unsigned char> buffer_octets(const py::object& source) {
  Py_buffer view;
  // PyBUF_SIMPLE asks for one contiguous run of octets, so a memoryview with gaps is refused with
  // a Python error. After a failure there is no view to release.
  if (PyObject_GetBuffer(source.ptr(), &view, PyBUF_SIMPLE) < 0) throw py::error_already_set();
  const auto* begin = static_cast<const unsigned char*>(view.buf);
  std::vector<unsigned char> octets;
  // The copy may run out of memory. The view has to be released on that path too, or the source
  // would stay locked: a bytearray cannot be resized while a view of it is held.
  try {
    octets.assign(begin, begin + view.len);
  } catch (...) {
    PyBuffer_Release(&view);
    throw;
  }
  PyBuffer_Release(&view);
  return octets;
}

py::object attribute_value(const dovix::LayoutAttribute& a) {
  switch (a.type) {
    case dovix::LayoutAttribute::Type::text:
      return text(a.text);
    case dovix::LayoutAttribute::Type::integer:
      return py::int_(a.integer);
    case dovix::LayoutAttribute::Type::reals:
      break;
  }
  // A list of one number becomes a plain float; any other length, zero included, becomes an array.
  // Without a base object array_t copies the numbers, so the result does not depend on the layout
  // staying alive.
  if (a.reals.size() == 1) return py::float_(a.reals.front());
  return py::array_t<double>(static_cast<py::ssize_t>(a.reals.size()), a.reals.data());
}

// Attributes as a dict in their order.
py::dict attributes(const std::vector<dovix::LayoutAttribute>& list) {
  // Python dicts keep the order of insertion, which carries the order of the list over. Should a
  // name come twice, the later value replaces the earlier one in its place.
  py::dict d;
  for (const dovix::LayoutAttribute& a : list) d[text(a.name)] = attribute_value(a);
  return d;
}

py::tuple names(const std::vector<std::string>& list) {
  py::tuple t(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) t[i] = text(list[i]);
  return t;
}

// The layout as Python data: dicts and tuples, the coordinates' values as numpy arrays of
// their shapes, and the places as (record index, variable index, indices).
py::dict layout_object(dovix::DatasetLayout&& layout) {
  py::dict out;
  out["attributes"] = attributes(layout.attributes);
  py::dict dimensions;
  for (const dovix::LayoutDimension& d : layout.dimensions) dimensions[text(d.name)] = d.length;
  out["dimensions"] = dimensions;
  py::list coordinates;
  for (dovix::LayoutCoordinate& c : layout.coordinates) {
    std::vector<py::ssize_t> shape(c.shape.begin(), c.shape.end());
    py::object values;
    if (c.integer) {
      std::vector<py::ssize_t> strides(shape.size(), sizeof(std::int64_t));
      values = handed_over(std::move(c.integers), shape, strides);
    } else {
      std::vector<py::ssize_t> strides(shape.size(), sizeof(double));
      // Builds row-order strides from the last axis backwards, each from the one after it. For the
      // shape {2, 3} they start as {8, 8}, and the single step k = 1 sets strides[0] to 8 * 3 =
      // 24. With one axis or none the loop does not run.
      for (std::size_t k = shape.size(); k-- > 1;) strides[k - 1] = strides[k] * shape[k];
      // Both tests are needed: a variable without dimensions and without a value gives None, but
      // one with a dimension of length zero still gives an empty array, and a scalar with one
      // value an array without axes.
      if (c.values.empty() && shape.empty()) {
        values = py::none();
      } else {
        values = handed_over(std::move(c.values), shape, strides);
      }
    }
    coordinates.append(
        py::make_tuple(text(c.name), names(c.dimensions), values, attributes(c.attributes)));
  }
  out["coordinates"] = coordinates;
  py::list variables;
  for (const dovix::LayoutDataVariable& v : layout.variables) {
    variables.append(py::make_tuple(text(v.name), names(v.dimensions), py::tuple(py::cast(v.shape)),
                                    v.field_dimensions, attributes(v.attributes)));
  }
  out["variables"] = variables;
  py::list places;
  for (const dovix::RecordPlace& p : layout.places) {
    places.append(py::make_tuple(p.record, p.variable, py::tuple(py::cast(p.index))));
  }
  out["places"] = places;
  return out;
}

}  // namespace

// The order of the steps counts: the base class is made first because the others derive from it,
// and the translator is registered once error_classes is filled, since set_error reads it.
PYBIND11_MODULE(_dovix, m) {
  m.doc() =
      "The compiled part of dovix: archives of GRIB edition 1 records (see the dovix package)";

  // Gives the base class both attributes, so that code catching dovix.Error can read .kind and
  // .status even on an instance raised without them.
  py::dict base_attributes;
  base_attributes["kind"] = py::none();
  base_attributes["status"] = py::none();
  error_base = PyErr_NewExceptionWithDoc(
      "dovix.Error",
      "A failure of dovix: .kind names it (cannot_open, bad_record, ...), .status is the "
      "exit status the program ends with on it, the text is the program's message.",
      PyExc_Exception, base_attributes.ptr());
  if (!error_base) throw py::error_already_set();
  // Assigning through a handle makes the module take a reference of its own; the one returned at
  // creation stays with error_base. The kinds' classes below are shared in the same way.
  m.attr("Error") = py::handle(error_base);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::string qualified = std::string("dovix.") + kinds[i].class_name;
    py::dict attributes;
    attributes["kind"] = kinds[i].kind_name;
    attributes["status"] = kinds[i].status;
    error_classes[i] =
        PyErr_NewExceptionWithDoc(qualified.c_str(), kinds[i].doc, error_base, attributes.ptr());
    if (!error_classes[i]) throw py::error_already_set();
    m.attr(kinds[i].class_name) = py::handle(error_classes[i]);
  }
  // An exception that neither clause catches leaves through the rethrow, and pybind11 then offers
  // it to the translators registered earlier. A std::bad_alloc is caught here first, so it arrives
  // as dovix.OutOfMemory and not as Python's MemoryError.
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const dovix::Error& e) {
      set_error(e);
    } catch (const std::bad_alloc&) {
      set_error(dovix::Error(dovix::ErrorKind::out_of_memory, 8, "out of memory"));
    }
  });

  m.def("version", [] { return std::string(dovix::version()); });

  py::class_<dovix::Record>(m, "Record")
      .def_property_readonly("number", [](const dovix::Record& r) { return r.entry().number; })
      .def_property_readonly("offset", [](const dovix::Record& r) { return r.entry().offset; })
      .def_property_readonly("length", [](const dovix::Record& r) { return r.entry().length; })
      .def("octets",
           [](const dovix::Record& r) {
             const auto o = r.octets();
             // py::bytes copies the octets, so the result outlives the Record whose memory the
             // span points into.
             return py::bytes(reinterpret_cast<const char*>(o.data()), o.size());
           })
      .def("keys",
           [](const dovix::Record& r) {
             std::vector<dovix::KeyValue> keys;
             {
               py::gil_scoped_release release;
               keys = r.keys();
             }
             py::dict d;
             for (const dovix::KeyValue& key : keys) d[text(key.name)] = key_value(key);
             return d;
           })
      .def("json",
           [](const dovix::Record& r) {
             std::string line;
             {
               py::gil_scoped_release release;
               line = r.json();
             }
             return text(line);
           })
      .def("warnings", [](const dovix::Record& r) { return text(r.warnings()); })
      .def("grid_description",
           [](const dovix::Record& r) {
             const auto g = r.grid_description();
             return py::bytes(reinterpret_cast<const char*>(g.data()), g.size());
           })
      .def("shape",
           [](const dovix::Record& r) {
             const dovix::GridShape g = r.shape();
             return py::make_tuple(g.points, g.ni, g.nj, g.column_major);
           })
      .def("values",
           [](const dovix::Record& r) {
             std::vector<float> values;
             dovix::GridShape grid;
             {
               py::gil_scoped_release release;
               grid = r.shape();
               values = r.values();
             }
             Layout l = layout(grid, sizeof(float));
             // Strides worked out from the grid would reach past the vector, or miss part of it,
             // if the counts disagreed. The values are then given as a flat list of as many as
             // there are.
             if (static_cast<std::int64_t>(values.size()) != grid.points) {
               l = {{static_cast<py::ssize_t>(values.size())}, {sizeof(float)}};
             }
             return handed_over(std::move(values), std::move(l.shape), std::move(l.strides));
           })
      .def("coordinates",
           [](const dovix::Record& r) {
             dovix::Coordinates c;
             dovix::GridShape grid;
             {
               py::gil_scoped_release release;
               grid = r.shape();
               c = r.coordinates();
             }
             Layout l = layout(grid, sizeof(double));
             if (static_cast<std::int64_t>(c.latitudes.size()) != grid.points ||
                 c.longitudes.size() != c.latitudes.size()) {
               l = {{static_cast<py::ssize_t>(c.latitudes.size())}, {sizeof(double)}};
             }
             // The shape and strides are passed as copies, since the longitudes need them again on
             // the next line.
             auto latitudes = handed_over(std::move(c.latitudes), l.shape, l.strides);
             auto longitudes = handed_over(std::move(c.longitudes), l.shape, l.strides);
             return py::make_tuple(latitudes, longitudes);
           })
      .def(
          "value_at",
          [](const dovix::Record& r, double latitude, double longitude) {
            dovix::PointValue p;
            {
              py::gil_scoped_release release;
              p = r.value_at(latitude, longitude);
            }
            return py::make_tuple(p.index, p.latitude, p.longitude, p.value, p.missing, p.outside);
          },
          py::arg("latitude"), py::arg("longitude"));

  py::class_<dovix::Archive>(m, "Archive")
      .def_property_readonly("name", [](const dovix::Archive& a) { return text(a.name()); })
      .def("__len__", &dovix::Archive::size)
      .def_property_readonly("edition2_messages",
                             [](const dovix::Archive& a) { return a.search().edition2_messages; })
      .def_property_readonly("input_kind",
                             [](const dovix::Archive& a) { return text(a.search().input_kind); })
      .def_property_readonly("offsets",
                             [](const dovix::Archive& a) {
                               // A fresh vector is filled at each access and handed over, so a
                               // caller who changes the array does not change the archive.
                               std::vector<std::int64_t> offsets;
                               for (const dovix::RecordEntry& e : a.entries()) {
                                 offsets.push_back(e.offset);
                               }
                               const auto n = static_cast<py::ssize_t>(offsets.size());
                               return handed_over(std::move(offsets), {n}, {sizeof(std::int64_t)});
                             })
      .def_property_readonly(
          "broken",
          [](const dovix::Archive& a) {
            py::list out;
            for (const dovix::BrokenRecordInfo& b : a.search().broken) {
              out.append(py::make_tuple(b.number, b.offset, b.length, text(b.message)));
            }
            return out;
          })
      .def("record",
           [](const dovix::Archive& a, std::int64_t index) {
             // The sign is tested before the cast, which would turn -1 into a huge index. Negative
             // indices are refused here, not counted from the end as in a Python list.
             if (index < 0 || static_cast<std::uint64_t>(index) >= a.size()) {
               bad_argument("no record at index " + std::to_string(index) + ": " + a.name() +
                            " holds " + std::to_string(a.size()));
             }
             // The record is read and the C++ result built without the GIL. It is taken back as
             // the function returns, before pybind11 wraps the result in a Python object.
             py::gil_scoped_release release;
             return a.record(static_cast<std::size_t>(index));
           })
      .def(
          "values",
          [](const dovix::Archive& a, const std::vector<dovix::Record>& records, int threads) {
            // The shape of the first record is the measure for the others, so there has to be one
            // before front() is called.
            if (records.empty()) bad_argument("no records to decode");
            std::vector<std::size_t> indices;
            indices.reserve(records.size());
            dovix::GridShape grid = records.front().shape();
            std::vector<bool> by_columns;
            by_columns.reserve(records.size());
            for (const dovix::Record& r : records) {
              // By its offset: the numbers of the records after a broken one are not their
              // indices.
              const auto& entries = a.entries();
              // The binary search relies on the entries being in file order, with rising offsets.
              // It gives the first entry that is not before the offset, which need not be equal:
              // with entries at 0, 100 and 250, an offset of 100 gives index 1, but 120 gives the
              // entry at 250, which the test below refuses.
              const auto found =
                  std::lower_bound(entries.begin(), entries.end(), r.entry().offset,
                                   [](const dovix::RecordEntry& e, std::int64_t offset) {
                                     return e.offset < offset;
                                   });
              const auto index = static_cast<std::size_t>(found - entries.begin());
              // The end is tested first, because found may not be dereferenced there.
              if (found == entries.end() || found->offset != r.entry().offset ||
                  found->number != r.entry().number) {
                bad_argument("record " + std::to_string(r.entry().number) + " is not one of " +
                             a.name());
              }
              const dovix::GridShape g = r.shape();
              if (!same_shape(g, grid)) {
                bad_argument("records of one shape are decoded together: record " +
                             std::to_string(records.front().entry().number) + " has " +
                             shape_text(grid) + ", record " + std::to_string(r.entry().number) +
                             " " + shape_text(g));
              }
              indices.push_back(index);
              by_columns.push_back(g.column_major);
            }
            // Records scanned both ways: those by columns are turned into rows, so that one
            // array of rows holds them all.
            const bool mixed = std::find(by_columns.begin(), by_columns.end(),
                                         !grid.column_major) != by_columns.end();
            const auto count = static_cast<std::int64_t>(records.size());
            // Dividing the limit avoids the overflow that multiplying count by points could cause
            // in the test itself. A float takes 4 octets, so allowing 8 for each value leaves the
            // array's size and strides within range. The test for points above zero keeps the
            // division from failing.
            if (grid.points > 0 && count > PTRDIFF_MAX / 8 / grid.points) {
              throw dovix::Error(dovix::ErrorKind::too_large, 8, "too many values to hold");
            }
            std::vector<float, LeftAsFound<float>> values;
            {
              py::gil_scoped_release release;
              // The new elements hold no values yet; the next call fills them. If it throws, the
              // vector is freed during unwinding and no array over unfilled memory reaches Python.
              // The GIL is also taken back on that path, before the translator makes its Python
              // exception.
              values.resize(static_cast<std::size_t>(count * grid.points));
              a.values(indices, values, threads);
              if (mixed) {
                std::vector<float> room;
                for (std::size_t k = 0; k < by_columns.size(); ++k) {
                  // Record k starts k * points values into the array: with 12 points a record,
                  // record 2 starts at 24. Only blocks stored by columns are touched.
                  if (by_columns[k]) {
                    columns_to_rows(values.data() + static_cast<std::int64_t>(k) * grid.points,
                                    grid.ni, grid.nj, room);
                  }
                }
              }
            }
            // By now each block is in rows, whatever the first record was. When nothing was mixed
            // the flag keeps its value, and records all stored by columns are described by their
            // strides alone, with no value moved.
            if (mixed) grid.column_major = false;
            Layout l = layout(grid, sizeof(float), static_cast<py::ssize_t>(count));
            return handed_over(std::move(values), std::move(l.shape), std::move(l.strides));
          },
          py::arg("records"), py::arg("threads") = 0);

  m.def(
      "plan_layout",
      [](const dovix::Archive& a, const std::vector<std::int64_t>& records) {
        std::vector<std::size_t> indices;
        for (const std::int64_t r : records) {
          // Checked here as in Archive.record, so that a negative index is reported with its sign
          // and not as the large number the cast would make of it.
          if (r < 0 || static_cast<std::uint64_t>(r) >= a.size()) {
            bad_argument("no record at index " + std::to_string(r) + ": " + a.name() + " holds " +
                         std::to_string(a.size()));
          }
          indices.push_back(static_cast<std::size_t>(r));
        }
        dovix::DatasetLayout layout;
        {
          py::gil_scoped_release release;
          layout = dovix::plan_layout(a, indices);
        }
        // The layout is given up to layout_object, which moves the coordinates' vectors into the
        // numpy arrays instead of copying them.
        return layout_object(std::move(layout));
      },
      py::arg("archive"), py::arg("records"),
      "The netCDF layout -netcdf plans for the records (indices; empty: every record).");
  m.def(
      "open_path",
      [](const py::object& path) {
        // The path's octets as the file system wants them.
        PyObject* encoded = PyUnicode_EncodeFSDefault(path.ptr());
        if (!encoded) throw py::error_already_set();
        // The name is copied into a std::string and the bytes object is dropped by the end of this
        // line. Both need the GIL, so this has to stand before the release below.
        const std::string name = py::reinterpret_steal<py::bytes>(encoded);
        py::gil_scoped_release release;
        return dovix::Archive::open(name);
      },
      py::arg("path"));
  m.def(
      "from_bytes",
      [](const py::object& source, const std::string& name) {
        // The octets are copied while the GIL is held. The search that follows runs without it,
        // and by then reads memory that no Python code can change or free; the copy is moved on,
        // not made twice.
        std::vector<unsigned char> octets = buffer_octets(source);
        py::gil_scoped_release release;
        return dovix::Archive::from_bytes(std::move(octets), name);
      },
      py::arg("octets"), py::arg("name") = "<bytes>");
}
