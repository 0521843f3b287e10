// The Python package's compiled core, `mixcal._core`: the library's weight_to_mole on
// sequences and NumPy arrays, one mixture or many (one a row), its ratios as NumPy
// arrays, its stops as exceptions and its notes as warnings as well as data. The
// package (python/mixcal/) imports NumPy first and adds pandas and the table command.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mixcal/mixcal.h"
#include "text/number_text.h"

namespace py = pybind11;

using mixcal::counted;

namespace {

// An array of doubles in C order: NumPy hands over a float64 array that is one as it
// is, without a copy, and converts anything else once.
using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

const char* kind_name(mixcal::NoteKind kind) {
  switch (kind) {
    case mixcal::NoteKind::molar_mass_not_positive:
      return "molar_mass_not_positive";
    case mixcal::NoteKind::molar_mass_too_small:
      return "molar_mass_too_small";
    case mixcal::NoteKind::negative_weight_ratio:
      return "negative_weight_ratio";
    case mixcal::NoteKind::weight_ratios_sum_to_zero:
      return "weight_ratios_sum_to_zero";
    case mixcal::NoteKind::trace:
      return "trace";
    case mixcal::NoteKind::rounding_residue:
      return "rounding_residue";
    case mixcal::NoteKind::negative_mole_ratio:
      return "negative_mole_ratio";
    case mixcal::NoteKind::mole_ratios_sum_to_zero:
      return "mole_ratios_sum_to_zero";
    case mixcal::NoteKind::ratio_not_finite:
      return "ratio_not_finite";
  }
  return "unknown";
}

const char* failure_name(mixcal::Failure failure) {
  switch (failure) {
    case mixcal::Failure::zero_pivot:
      return "zero_pivot";
    case mixcal::Failure::storage_refused:
      return "storage_refused";
    default:
      return "other";
  }
}

// A ValueError for values that NumPy would cast to doubles but are no numbers: None
// (NaN, said nothing), dates and times, text, complex numbers; or an integer beyond a
// double's range (said instead of "must be a sequence of numbers").
void refuse_what_is_no_number(const py::handle& values, const char* name) {
  py::array array;
  try {
    array = py::module_::import("numpy").attr("asarray")(values);
  } catch (py::error_already_set&) {
    return;  // ragged or stranger: the cast below says what it must be
  }
  const char kind = array.dtype().kind();
  const std::string named(name);
  switch (kind) {
    case 'b':
    case 'i':
    case 'u':
    case 'f':
      return;
    case 'M':
    case 'm':
      throw py::value_error(named + " must be numbers, not dates or times");
    case 'U':
    case 'S':
      throw py::value_error(named + " must be numbers, not text");
    case 'c':
      throw py::value_error(named + " must be real numbers, not complex ones");
    default:
      break;
  }
  const py::list items = array.attr("ravel")().attr("tolist")();
  const auto columns = array.ndim() == 2 ? static_cast<std::size_t>(array.shape(1)) : 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const py::handle item = items[i];
    const std::string which =
        columns == 0 ? named + "[" + std::to_string(i) + "]"
                     : named + "[" + std::to_string(i / columns) + "][" + std::to_string(i % columns) + "]";
    if (item.is_none()) {
      throw py::value_error(which + " is None, not a number");
    }
    if (py::isinstance<py::str>(item) || py::isinstance<py::bytes>(item)) {
      throw py::value_error(which + " is text, not a number");
    }
    if (PyFloat_AsDouble(item.ptr()) == -1.0 && PyErr_Occurred() != nullptr) {
      const bool overflow = PyErr_ExceptionMatches(PyExc_OverflowError) != 0;
      PyErr_Clear();
      throw py::value_error(which + (overflow ? " is too large for a double" : " is not a number"));
    }
  }
}

// The argument as an array of doubles of one dimension (or, where `rows_allowed`, two),
// or a ValueError naming it.
Doubles as_doubles(const py::handle& values, const char* name, bool rows_allowed) {
  if (!py::isinstance<py::array_t<double>>(values)) {
    refuse_what_is_no_number(values, name);
  }
  // A null array, with the error cleared, when NumPy cannot make one of doubles.
  Doubles array = Doubles::ensure(values);
  if (!array) {
    throw py::value_error(std::string(name) + " must be a sequence of numbers");
  }
  if (array.ndim() != 1 && !(rows_allowed && array.ndim() == 2)) {
    throw py::value_error(std::string(name) + " must be " +
                          (rows_allowed ? "one- or two-dimensional" : "one-dimensional") +
                          ", not of dimension " + std::to_string(array.ndim()));
  }
  return array;
}

// A str (or bytes) as UTF-8 text, or a ValueError naming `which` where it cannot be one
// (a lone surrogate, "H\ud800", which no UTF-8 holds).
std::string text_of(const py::handle& item, const std::string& which) {
  if (py::isinstance<py::bytes>(item)) {
    return item.cast<std::string>();
  }
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
  if (utf8 == nullptr) {
    PyErr_Clear();
    throw py::value_error((which.empty() ? std::string("the formula") : which) +
                          " holds a lone surrogate, which is no character");
  }
  return {utf8, static_cast<std::size_t>(size)};
}

// A formula's molar mass, or a ValueError with what could not be read and where; the
// error names the argument `which` and quotes the formula, where `which` is given.
mixcal::FormulaMass read_formula_or_raise(const std::string& formula,
                                          const std::string& which = {}) {
  mixcal::FormulaMass mass = mixcal::molar_mass(formula);
  if (!mass.ok()) {
    std::string error = which;
    if (!which.empty()) {
      error.append(", \"").append(formula).append("\": ");
    }
    throw py::value_error(error.append(mass.error));
  }
  return mass;
}

// Molar masses given as numbers, formulas or both: a list like [18.015, "C2H5OH"].
Doubles as_molar_masses(const py::handle& values) {
  if (py::isinstance<py::str>(values)) {
    throw py::value_error("molar_masses must be a sequence of numbers or formulas, not one string");
  }
  py::object items = py::reinterpret_borrow<py::object>(values);
  if (py::isinstance<py::array>(values)) {
    const char kind = py::reinterpret_borrow<py::array>(values).dtype().kind();
    if (kind != 'U' && kind != 'O' && kind != 'S') {
      return as_doubles(values, "molar_masses", false);
    }
    items = items.attr("tolist")();
  }
  if (!py::isinstance<py::sequence>(items)) {
    return as_doubles(values, "molar_masses", false);
  }
  const py::sequence sequence = py::reinterpret_borrow<py::sequence>(items);
  const auto is_text = [](const py::handle item) {
    return py::isinstance<py::str>(item) || py::isinstance<py::bytes>(item);
  };
  bool texts = false;
  for (const py::handle item : sequence) {
    texts = texts || is_text(item);
  }
  if (!texts) {
    return as_doubles(values, "molar_masses", false);
  }
  std::vector<double> masses;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const py::object item = sequence[i];
    const std::string which = "molar_masses[" + std::to_string(i) + "]";
    if (!is_text(item)) {
      try {
        masses.push_back(py::float_(item).cast<double>());
      } catch (const py::error_already_set&) {
        throw py::value_error(which + " is neither a number nor a formula");
      }
      continue;
    }
    // Text is a number by the console's grammar ("31.998", as a CSV file gives it),
    // else a formula: "NaN" is sodium and nitrogen, and "nan" no number at all.
    const std::string text = text_of(item, which);
    const mixcal::NumberReading number = mixcal::read_number(text);
    switch (number.verdict) {
      case mixcal::NumberReading::Verdict::ok:
        masses.push_back(number.value);
        break;
      case mixcal::NumberReading::Verdict::out_of_range:
        throw py::value_error(which + ": " + number.error);
      case mixcal::NumberReading::Verdict::not_a_number:
        masses.push_back(read_formula_or_raise(text, which).molar_mass);
        break;
    }
  }
  return Doubles(static_cast<py::ssize_t>(masses.size()), masses.data());
}

std::span<const double> span_of(const Doubles& array) {
  return {array.data(), static_cast<std::size_t>(array.size())};
}

// The result of one mixture, its arrays made once.
struct PyConversion {
  py::array_t<double> mole_ratio;
  py::array_t<double> weight_ratio;
  std::vector<mixcal::Note> notes;
  double mean_molar_mass;
  mutable py::object notes_list{};  // `notes` as Python objects, made at the first read
};

// The result of many mixtures: row i of each array is mixture i.
struct PyBatch {
  py::array_t<double> mole_ratio;
  py::array_t<double> weight_ratio;
  py::array_t<double> mean_molar_mass;
  py::array_t<bool> ok;
  py::array_t<bool> noted;
  std::vector<mixcal::RowNote> notes;
  std::vector<mixcal::RowFailure> failures;
  // The two lists as Python objects, each made once, at its first read: copies that
  // hold no reference back to the batch, so that millions of them cost no bookkeeping.
  mutable py::object notes_list{};
  mutable py::object failures_list{};
};

// `made` once from `values`, then the same list at every read.
template <typename T>
py::object list_made_once(py::object& made, const std::vector<T>& values) {
  if (!made) {
    made = py::cast(values, py::return_value_policy::copy);
  }
  return made;
}

py::array_t<double> as_array(const std::vector<double>& values) {
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

// The vector's own storage as an array, without a copy: the array owns it.
py::array_t<double> into_array(std::vector<double>&& values) {
  auto* const owned = new std::vector<double>(std::move(values));
  const py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<double>*>(p); });
  return py::array_t<double>(static_cast<py::ssize_t>(owned->size()), owned->data(), owner);
}

PyObject* too_many_components_error = nullptr;
PyObject* conversion_warning = nullptr;

// What stopped a whole conversion, as a Python exception.
[[noreturn]] void raise_stop(mixcal::Failure failure, const std::string& message) {
  switch (failure) {
    case mixcal::Failure::too_large:
      PyErr_SetString(too_many_components_error, message.c_str());
      throw py::error_already_set();
    case mixcal::Failure::storage_refused:
      PyErr_SetString(PyExc_MemoryError, message.c_str());
      throw py::error_already_set();
    default:
      throw py::value_error(message);
  }
}

// `level` 1 is the line of Python that called the function (it has no frame of its
// own); the package's functions, which call it, give the level of their caller.
void warn(PyObject* category, const std::string& message, int level) {
  if (PyErr_WarnEx(category, message.c_str(), level) != 0) {
    throw py::error_already_set();
  }
}

mixcal::Method method_named(const std::string& name) {
  if (name == "correctly_rounded") {
    return mixcal::Method::correctly_rounded;
  }
  if (name == "elimination") {
    return mixcal::Method::elimination;
  }
  throw py::value_error("method must be \"correctly_rounded\" or \"elimination\", not \"" + name +
                        "\"");
}

// Many mixtures, one a row of `ratios` (m x n), by `convert` (a batch function of the
// library): the results' arrays, the notes and stops as data, and one warning for all
// the notes and one for all the stops.
template <typename Convert>
PyBatch convert_rows(const Doubles& masses, const Doubles& ratios, const char* name,
                     Convert convert, int level) {
  const py::ssize_t rows = ratios.shape(0);
  const py::ssize_t n = ratios.shape(1);
  if (n != masses.size()) {
    throw py::value_error(
        std::string(name) + " has rows of " +
        counted(static_cast<std::size_t>(n), "number", "numbers") + " and there are " +
        counted(static_cast<std::size_t>(masses.size()), "molar mass", "molar masses"));
  }
  // Both results in one allocation, each a view of its half: NumPy backs an
  // allocation of 4 MiB or more with huge pages where the system allows, and a
  // fresh array's first writes (a page fault each 4 KiB otherwise) took longer
  // than converting its rows.
  const py::array_t<double> both({py::ssize_t{2}, rows, n});
  PyBatch batch{both[py::int_(0)].cast<py::array_t<double>>(),
                both[py::int_(1)].cast<py::array_t<double>>(),
                {},
                py::array_t<bool>(rows),
                py::array_t<bool>(rows),
                {},
                {},
                {},
                {}};
  mixcal::BatchConversion converted;
  {
    const std::span<double> mole_ratio(batch.mole_ratio.mutable_data(),
                                       static_cast<std::size_t>(rows * n));
    const std::span<double> weight_ratio(batch.weight_ratio.mutable_data(),
                                         static_cast<std::size_t>(rows * n));
    const py::gil_scoped_release unlocked;
    converted = convert(span_of(masses), span_of(ratios), mole_ratio, weight_ratio);
  }
  if (!converted.ok()) {
    raise_stop(converted.failure, converted.message);
  }
  bool* const ok = batch.ok.mutable_data();
  std::fill(ok, ok + rows, true);
  for (const mixcal::RowFailure& failure : converted.failures) {
    ok[failure.row] = false;
  }
  bool* const noted = batch.noted.mutable_data();
  std::fill(noted, noted + rows, false);
  for (const mixcal::RowNote& note : converted.notes) {
    noted[note.row] = true;
  }
  // One warning for the notes and one for the stops, not one a row.
  if (!converted.notes.empty()) {
    const mixcal::RowNote& first = converted.notes.front();
    const bool one = converted.notes.size() == 1;
    warn(conversion_warning,
         counted(converted.notes.size(), "note", "notes") +
             (one ? " (see .notes), on row " : " (see .notes), the first on row ") +
             std::to_string(first.row) + ": " + first.note.message,
         level);
  }
  if (!converted.failures.empty()) {
    const mixcal::RowFailure& first = converted.failures.front();
    const std::string of_rows = " of " + std::to_string(rows) + " stopped, ";
    warn(conversion_warning, converted.failures.size() == 1
                                 ? "row " + std::to_string(first.row) + of_rows +
                                       "its ratios NaN (see .failures): " + first.message
                                 : std::to_string(converted.failures.size()) + " rows" + of_rows +
                                       "their ratios NaN (see .failures), the first row " +
                                       std::to_string(first.row) + ": " + first.message,
         level);
  }
  batch.mean_molar_mass = into_array(std::move(converted.mean_molar_mass));
  batch.notes = std::move(converted.notes);
  batch.failures = std::move(converted.failures);
  return batch;
}

}  // namespace

PYBIND11_MODULE(_core, module) {
  module.doc() =
      "mixcal's compiled core: the library's conversions and formula reader. Use it\n"
      "through the package, `import mixcal`, which adds pandas' labelled data and the\n"
      "table converter (python -m mixcal).";
  module.attr("__version__") = MIXCAL_VERSION;

  // The exceptions and the warning are the package's (mixcal/_errors.py); the core
  // raises them.
  // Held for the process's life and never released: a release at exit would come after
  // the interpreter has ended.
  const py::module_ errors = py::module_::import("mixcal._errors");
  static const py::object& singular = *new py::object(errors.attr("SingularSystemError"));
  too_many_components_error = (new py::object(errors.attr("TooManyComponentsError")))->ptr();
  static const py::object& warning = *new py::object(errors.attr("ConversionWarning"));
  conversion_warning = warning.ptr();
  module.attr("SingularSystemError") = singular;
  module.attr("TooManyComponentsError") = errors.attr("TooManyComponentsError");
  module.attr("ConversionWarning") = warning;

  py::class_<mixcal::Note>(module, "Note", "A note on a value of the input or of the result.")
      .def_property_readonly(
          "kind", [](const mixcal::Note& note) { return kind_name(note.kind); },
          "molar_mass_not_positive, molar_mass_too_small, negative_weight_ratio,\n"
          "ratio_not_finite (a weight or mole ratio given infinite or NaN),\n"
          "weight_ratios_sum_to_zero, trace, rounding_residue, or from mole_to_weight\n"
          "negative_mole_ratio or mole_ratios_sum_to_zero")
      .def_readonly("component", &mixcal::Note::component,
                    "the component (from 1), or 0 for a note on the whole mixture")
      .def_readonly("value", &mixcal::Note::value,
                    "for a trace: the direct quotient's mole ratio (within a relative 2**-30),\n"
                    "or NaN when it cannot be trusted; otherwise 0")
      .def_readonly("message", &mixcal::Note::message, "the note in words")
      .def("__repr__", [](const mixcal::Note& note) {
        return "<mixcal.Note " + std::string(kind_name(note.kind)) + ": " + note.message + ">";
      });

  py::class_<mixcal::RowNote>(module, "RowNote", "A note on one row of a batch.")
      .def_readonly("row", &mixcal::RowNote::row, "the row (from 0)")
      .def_property_readonly(
          "kind", [](const mixcal::RowNote& note) { return kind_name(note.note.kind); },
          "as Note.kind")
      .def_property_readonly(
          "component", [](const mixcal::RowNote& note) { return note.note.component; },
          "as Note.component")
      .def_property_readonly(
          "value", [](const mixcal::RowNote& note) { return note.note.value; }, "as Note.value")
      .def_property_readonly(
          "message", [](const mixcal::RowNote& note) { return note.note.message; },
          "the note in words")
      .def("__repr__", [](const mixcal::RowNote& note) {
        return "<mixcal.RowNote row " + std::to_string(note.row) + ", " +
               kind_name(note.note.kind) + ": " + note.note.message + ">";
      });

  py::class_<mixcal::RowFailure>(module, "RowFailure",
                                 "A row of a batch that stopped; its ratios are NaN.")
      .def_readonly("row", &mixcal::RowFailure::row, "the row (from 0)")
      .def_property_readonly(
          "kind", [](const mixcal::RowFailure& failure) { return failure_name(failure.failure); },
          "zero_pivot (as SingularSystemError) or storage_refused (as MemoryError)")
      .def_readonly("step", &mixcal::RowFailure::zero_pivot_step,
                    "the elimination step (from 1) of a zero pivot")
      .def_readonly("components", &mixcal::RowFailure::singular_components,
                    "the components (from 1) whose input made the system singular, if shown")
      .def_readonly("message", &mixcal::RowFailure::message, "what stopped it, in words")
      .def("__repr__", [](const mixcal::RowFailure& failure) {
        return "<mixcal.RowFailure row " + std::to_string(failure.row) + ": " + failure.message +
               ">";
      });

  py::class_<PyConversion>(module, "Conversion", "The result of weight_to_mole for one mixture.")
      .def_readonly("mole_ratio", &PyConversion::mole_ratio,
                    "the mole ratios, component 1 first (float64 array)")
      .def_readonly("weight_ratio", &PyConversion::weight_ratio,
                    "the weight ratios normalised by their sum (float64 array)")
      .def_property_readonly(
          "notes",
          [](const PyConversion& conversion) {
            return list_made_once(conversion.notes_list, conversion.notes);
          },
          "notes on values of the input or of the result (list of Note)")
      .def_readonly("mean_molar_mass", &PyConversion::mean_molar_mass,
                    "the mixture's mean molar mass, sum x(i) M(i) = 1 / sum w(i) / M(i),\n"
                    "correctly rounded (method=\"elimination\": within a relative (2n + 2)\n"
                    "2**-53 for positive masses and ratios of 0 or more)")
      .def("__repr__", [](const PyConversion& conversion) {
        return "<mixcal.Conversion of " +
               counted(static_cast<std::size_t>(conversion.mole_ratio.size()), "component",
                       "components") +
               ", " + counted(conversion.notes.size(), "note", "notes") + ">";
      });

  py::class_<PyBatch>(module, "BatchConversion",
                      "The result of weight_to_mole for many mixtures, one a row.")
      .def_readonly("mole_ratio", &PyBatch::mole_ratio,
                    "the mole ratios, a row a mixture (float64 array); NaN in a row that stopped")
      .def_readonly("weight_ratio", &PyBatch::weight_ratio,
                    "the weight ratios normalised by their row's sum (float64 array)")
      .def_readonly("mean_molar_mass", &PyBatch::mean_molar_mass,
                    "each row's mean molar mass (float64 array); NaN in a row that stopped")
      .def_readonly("ok", &PyBatch::ok, "whether each row was converted (bool array)")
      .def_readonly("noted", &PyBatch::noted,
                    "whether each row has notes (bool array): a value without physical\n"
                    "meaning, such as a molar mass of 0, whose ratios may then be NaN")
      .def_property_readonly(
          "notes", [](const PyBatch& batch) { return list_made_once(batch.notes_list, batch.notes); },
          "notes on values of the input or of the result (list of RowNote)")
      .def_property_readonly(
          "failures",
          [](const PyBatch& batch) { return list_made_once(batch.failures_list, batch.failures); },
          "the rows that stopped, with why (list of RowFailure)")
      .def("__repr__", [](const PyBatch& batch) {
        return "<mixcal.BatchConversion of " +
               counted(static_cast<std::size_t>(batch.ok.size()), "mixture", "mixtures") + " of " +
               counted(static_cast<std::size_t>(batch.mole_ratio.shape(1)), "component",
                       "components") +
               ", " + counted(batch.notes.size(), "note", "notes") + ", " +
               counted(batch.failures.size(), "row", "rows") + " stopped>";
      });

  module.attr("MAX_COMPONENTS") = mixcal::max_components;
  // Named as the package shows them: mixcal.Note, not mixcal._core.Note.
  for (const char* name : {"Note", "RowNote", "RowFailure", "Conversion", "BatchConversion"}) {
    module.attr(name).attr("__module__") = "mixcal";
  }

  // One mixture's result: its stop raised, its notes warned of, its arrays made once.
  static const auto finish = [](mixcal::Conversion conversion, int level) {
    if (conversion.failure == mixcal::Failure::zero_pivot) {
      py::object error = singular(conversion.message);
      error.attr("step") = conversion.zero_pivot_step;
      error.attr("components") = conversion.singular_components;
      PyErr_SetObject(singular.ptr(), error.ptr());
      throw py::error_already_set();
    }
    if (!conversion.ok()) {
      raise_stop(conversion.failure, conversion.message);
    }
    for (const mixcal::Note& note : conversion.notes) {
      warn(warning.ptr(), note.message, level);
    }
    return PyConversion{as_array(conversion.mole_ratio), as_array(conversion.weight_ratio),
                        std::move(conversion.notes), conversion.mean_molar_mass, {}};
  };

  module.def(
      "weight_to_mole",
      [](const py::object& molar_masses, const py::object& weight_ratios,
         const std::string& method_name, int stacklevel) -> py::object {
        const mixcal::Method method = method_named(method_name);
        const Doubles masses = as_molar_masses(molar_masses);
        const Doubles weights = as_doubles(weight_ratios, "weight_ratios", true);
        if (weights.ndim() == 1) {
          mixcal::Conversion conversion;
          {
            // The solve touches no Python object: other threads run meanwhile.
            const py::gil_scoped_release unlocked;
            conversion = mixcal::weight_to_mole(span_of(masses), span_of(weights), method);
          }
          return py::cast(finish(std::move(conversion), stacklevel));
        }

        return py::cast(convert_rows(
            masses, weights, "weight_ratios",
            [method](std::span<const double> m, std::span<const double> w,
                     std::span<double> mole_ratio, std::span<double> weight_ratio) {
              return mixcal::weight_to_mole_rows(m, w, mole_ratio, weight_ratio, method);
            },
            stacklevel));
      },
      py::arg("molar_masses"), py::arg("weight_ratios"), py::kw_only(),
      py::arg("method") = "correctly_rounded", py::arg("stacklevel") = 1,
      "weight_to_mole(molar_masses, weight_ratios, *, method=\"correctly_rounded\")\n"
      "    -> Conversion | BatchConversion\n\n"
      "Converts the weight ratios of n components with the given molar masses (a sequence\n"
      "or one-dimensional array of n numbers) to mole ratios. The weight ratios are\n"
      "normalised by their sum. Each ratio, and the mean molar mass, is the double nearest\n"
      "its exact value on the input doubles; method=\"elimination\" gives the console\n"
      "program's doubles instead, bit for bit (component 1 the reference of a linear system\n"
      "solved in extended precision), with notes on the traces its solve cannot resolve.\n"
      "Values without physical meaning (a molar mass of 0, a\n"
      "negative weight) are computed with all the same and named in `notes`, each also\n"
      "issued as a ConversionWarning. A float64 array in C order is read where it is,\n"
      "without a copy.\n\n"
      "With `weight_ratios` of two dimensions (m rows of n numbers), converts each row as\n"
      "a mixture of its own and returns a BatchConversion: m x n arrays, the notes with\n"
      "their row (and True in `noted`), and the rows that stopped (a zero pivot) in\n"
      "`failures` with NaN ratios and False in `ok`, the other rows converted all the same.\n"
      "One ConversionWarning then stands for all the notes, and one for all the stops.\n\n"
      "Raises ValueError for input of the wrong shape or fewer than one component,\n"
      "SingularSystemError (a ValueError) when the system of one mixture has no unique\n"
      "solution, TooManyComponentsError (a ValueError and a MemoryError) when n exceeds\n"
      "MAX_COMPONENTS, and MemoryError when the storage is refused.\n\n"
      "Molar masses may be given as formulas: weight_to_mole([\"N2\", \"O2\", \"Ar\"], ...).\n"
      "Text that reads as a number by the console's rules (\"31.998\") is that number;\n"
      "other text is a formula (\"NaN\" is sodium and nitrogen; \"nan\" is refused).");

  module.def(
      "mole_to_weight",
      [](const py::object& molar_masses, const py::object& mole_ratios, int stacklevel) -> py::object {
        const Doubles masses = as_molar_masses(molar_masses);
        const Doubles moles = as_doubles(mole_ratios, "mole_ratios", true);
        if (moles.ndim() == 2) {
          return py::cast(
              convert_rows(masses, moles, "mole_ratios", mixcal::mole_to_weight_rows, stacklevel));
        }
        return py::cast(finish(mixcal::mole_to_weight(span_of(masses), span_of(moles)), stacklevel));
      },
      py::arg("molar_masses"), py::arg("mole_ratios"), py::kw_only(), py::arg("stacklevel") = 1,
      "mole_to_weight(molar_masses, mole_ratios) -> Conversion | BatchConversion\n\n"
      "Converts the mole ratios of n components with the given molar masses (numbers or\n"
      "formulas) to weight ratios, w(i) = x(i) M(i) / sum x(j) M(j). `mole_ratio` holds the\n"
      "mole ratios normalised by their sum; each ratio, and the mean molar mass, is the\n"
      "double nearest its exact value on the input doubles. With `mole_ratios` of two\n"
      "dimensions (m rows of n numbers), converts each row and returns a BatchConversion.\n"
      "Notes and errors as weight_to_mole's.");

  module.def(
      "molar_mass",
      [](const py::object& formulas) -> py::object {
        if (py::isinstance<py::str>(formulas) || py::isinstance<py::bytes>(formulas)) {
          return py::float_(read_formula_or_raise(text_of(formulas, "")).molar_mass);
        }
        // Many formulas: a sequence or array of them, their molar masses as an array of
        // the same shape.
        py::array array = py::array::ensure(formulas);
        if (array && array.size() == 0) {
          return py::array_t<double>(0).attr("reshape")(array.attr("shape"));
        }
        if (!array || (array.dtype().kind() != 'U' && array.dtype().kind() != 'O' &&
                       array.dtype().kind() != 'S')) {
          throw py::type_error("molar_mass takes a formula or a sequence of formulas");
        }
        const py::list items = array.attr("ravel")().attr("tolist")();
        py::array_t<double> masses(static_cast<py::ssize_t>(items.size()));
        double* const out = masses.mutable_data();
        for (std::size_t i = 0; i < items.size(); ++i) {
          const py::handle item = items[i];
          if (!py::isinstance<py::str>(item) && !py::isinstance<py::bytes>(item)) {
            throw py::type_error("formulas[" + std::to_string(i) + "] is not a formula");
          }
          out[i] =
              read_formula_or_raise(text_of(item, "formulas[" + std::to_string(i) + "]"),
                                    "formulas[" + std::to_string(i) + "]")
                  .molar_mass;
        }
        return masses.attr("reshape")(array.attr("shape"));
      },
      py::arg("formula"),
      "molar_mass(formula) -> float\n"
      "molar_mass(formulas) -> numpy.ndarray\n\n"
      "The molar mass (g/mol) of a formula from IUPAC's standard atomic weights (CIAAW's\n"
      "abridged table as revised in 2024): the exact sum of count x weight, rounded once\n"
      "(\"H2O\" gives the double nearest 18.015). Symbols with integer or decimal counts\n"
      "(\"Fe0.95O\"), groups in ( ) and [ ] (\"Ca3(PO4)2\"), hydrate parts after \"·\",\n"
      "\"⋅\", \"•\", \".\" or \"*\" (\"CuSO4·5H2O\"), subscript digits (\"H₂O\"), isotopes\n"
      "(\"D2O\", \"[13C]O2\", \"¹³CO2\": masses from the Atomic Mass Evaluation 2020), and a\n"
      "charge at the end (\"SO4^2-\", \"NH4+\"), the ion's electrons taken into account; blanks are\n"
      "ignored between symbols. The name of one of 343 substances (solvents, gases, fuels:\n"
      "\"ethanol\", \"Acetic acid\", whatever the case) stands for its formula (formula_of\n"
      "says which); one written as a name but not known is a ValueError naming the nearest\n"
      "known name. Given a sequence or array of\n"
      "formulas, their molar masses as a float64 array of its shape. Raises ValueError\n"
      "saying what could not be read and its column (and, for many, which formula): an\n"
      "unknown symbol, one in small letters, an element without a standard atomic weight, an\n"
      "unbalanced bracket, a count of 0, a number before the first element (\"13CO2\"), a\n"
      "number and sign that could be a count or a charge (\"Fe3+\"), a dot that could be a\n"
      "decimal point or a hydrate's.");

  module.def(
      "molar_mass_covariance",
      [](const py::object& molar_masses) {
        // The formulas among the molar masses; the numbers' rows and columns stay 0.
        const py::list items = py::isinstance<py::array>(molar_masses)
                                   ? py::list(molar_masses.attr("tolist")())
                                   : py::list(molar_masses);
        const std::size_t n = items.size();
        std::vector<std::string> formulas;
        std::vector<std::size_t> where;
        for (std::size_t i = 0; i < n; ++i) {
          const py::handle item = items[i];
          if (!py::isinstance<py::str>(item)) {
            continue;
          }
          const std::string text = text_of(item, "molar_masses[" + std::to_string(i) + "]");
          if (mixcal::read_number(text).verdict == mixcal::NumberReading::Verdict::not_a_number) {
            read_formula_or_raise(text, "molar_masses[" + std::to_string(i) + "]");
            formulas.push_back(text);
            where.push_back(i);
          }
        }
        const std::vector<std::string_view> views(formulas.begin(), formulas.end());
        const mixcal::MolarMassCovariance read = mixcal::molar_mass_covariance(views);
        py::array_t<double> covariance({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(n)});
        double* const out = covariance.mutable_data();
        std::fill(out, out + n * n, 0.0);
        for (std::size_t a = 0; a < where.size(); ++a) {
          for (std::size_t b = 0; b < where.size(); ++b) {
            out[where[a] * n + where[b]] = read.covariance[a * where.size() + b];
          }
        }
        return covariance;
      },
      py::arg("molar_masses"),
      "molar_mass_covariance(molar_masses) -> numpy.ndarray\n\n"
      "The n x n covariance, in (g/mol)^2, of molar masses given as formulas, from the\n"
      "standard atomic weights' uncertainties (each +- read as a rectangular half-width):\n"
      "cov(M(i), M(j)) = sum over elements of n(i,e) n(j,e) u(A(e))^2, so that formulas\n"
      "sharing an element are correlated. A molar mass given as a number has none (its\n"
      "row and column are 0).");

  module.def(
      "propagate",
      [](const py::object& molar_masses, const py::object& amounts, const py::object& molar_mass_covariance,
         const py::object& amount_covariance, bool from_moles) {
        const Doubles masses = as_molar_masses(molar_masses);
        const Doubles given = as_doubles(amounts, from_moles ? "mole_ratios" : "weight_ratios", false);
        const Doubles mass_covariance = as_doubles(py::array(molar_mass_covariance).attr("ravel")(),
                                                   "molar mass covariance", false);
        const Doubles amount_cov = amount_covariance.is_none()
                                       ? Doubles(0)
                                       : as_doubles(py::array(amount_covariance).attr("ravel")(),
                                                    "amount covariance", false);
        const mixcal::RatioUncertainty result =
            from_moles ? mixcal::mole_to_weight_uncertainty(span_of(masses), span_of(given),
                                                             span_of(mass_covariance), span_of(amount_cov))
                       : mixcal::weight_to_mole_uncertainty(span_of(masses), span_of(given),
                                                            span_of(mass_covariance), span_of(amount_cov));
        if (!result.ok()) {
          raise_stop(result.failure, result.message);
        }
        const auto n = static_cast<py::ssize_t>(result.ratio.size());
        py::array_t<double> covariance({n, n});
        std::copy(result.covariance.begin(), result.covariance.end(), covariance.mutable_data());
        return py::make_tuple(as_array(result.ratio), as_array(result.uncertainty), covariance);
      },
      py::arg("molar_masses"), py::arg("amounts"), py::arg("molar_mass_covariance"),
      py::arg("amount_covariance"), py::arg("from_moles"),
      "propagate(molar_masses, amounts, molar_mass_covariance, amount_covariance, from_moles)\n"
      "    -> (ratio, uncertainty, covariance)\n\n"
      "The core of mixcal.weight_to_mole_uncertainty and mole_to_weight_uncertainty: the\n"
      "covariances as n x n arrays (amount_covariance None for exact amounts).");

  module.def(
      "composition",
      [](const py::str& formula) {
        py::list elements;
        for (const mixcal::ElementShare& share :
             read_formula_or_raise(text_of(formula, "")).composition) {
          elements.append(py::make_tuple(share.symbol, share.count, share.mass_fraction));
        }
        return elements;
      },
      py::arg("formula"),
      "composition(formula) -> list[tuple[str, float, float]]\n\n"
      "The formula's elements in order of first appearance: (symbol, atoms per formula\n"
      "unit, mass fraction). Raises ValueError as molar_mass does.");

  module.def(
      "elements_of",
      [](const py::str& formula) {
        const mixcal::FormulaMass mass = read_formula_or_raise(text_of(formula, ""));
        py::list elements;
        for (const mixcal::ElementShare& share : mass.composition) {
          // The table's +- back from its standard uncertainty, +- / sqrt(3).
          elements.append(py::make_tuple(share.symbol, share.count,
                                         share.mass_fraction * mass.molar_mass / share.count,
                                         share.weight_uncertainty * std::sqrt(3.0)));
        }
        return elements;
      },
      py::arg("formula"),
      "elements_of(formula) -> list[tuple[str, float, float, float]]\n\n"
      "For the Monte Carlo evaluation: each element's (symbol, count, weight of one atom,\n"
      "half-width of its rectangular distribution), the last 0 for a nuclide.");

  module.def(
      "is_formula",
      [](const std::string& text) {
        return mixcal::read_number(text).verdict == mixcal::NumberReading::Verdict::not_a_number;
      },
      py::arg("text"),
      "is_formula(text) -> bool\n\n"
      "Whether the conversions read a molar mass given as this text as a formula (it does not\n"
      "read as a number by the console's rules).");

  module.def(
      "molar_masses",
      [](const py::object& molar_masses) {
        const Doubles masses = as_molar_masses(molar_masses);
        return py::array_t<double>(masses.size(), masses.data());
      },
      py::arg("molar_masses"),
      "molar_masses(molar_masses) -> numpy.ndarray\n\n"
      "The molar masses as the conversions read them (numbers, or formulas' molar masses).");

  module.def(
      "formula_of",
      [](const py::str& formula) {
        const mixcal::FormulaMass mass = read_formula_or_raise(text_of(formula, ""));
        return mass.formula.empty() ? std::string(py::str(formula)) : mass.formula;
      },
      py::arg("formula"),
      "formula_of(formula) -> str\n\n"
      "The formula a text stands for: a formula as it is given, a substance's name as the\n"
      "formula the list of names gives it (\"ethanol\" -> \"C2H6O\"). Raises ValueError as\n"
      "molar_mass does.");

  module.def(
      "molar_mass_uncertainty",
      [](const py::str& formula) { return read_formula_or_raise(text_of(formula, "")).uncertainty; },
      py::arg("formula"),
      "molar_mass_uncertainty(formula) -> float\n\n"
      "The standard uncertainty (g/mol) of the formula's molar mass from the standard\n"
      "atomic weights' (each +- of CIAAW's abridged table read as the half-width of a\n"
      "rectangular distribution, +- / sqrt(3)), the counts exact: sqrt(sum (n u)^2). A\n"
      "nuclide's measured mass (\"D\", \"[13C]\") counts as exact.");
}
