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

// A batch's notes and stops as the library gives them, as data, held until the package
// reads them: each read makes one plain tuple, which holds nothing of the batch, and
// the words are made only for the notes and stops whose message is read.
struct RowRecords {
  mixcal::BatchConversion batch;
};

py::tuple note_tuple(const mixcal::Note& note) {
  return py::make_tuple(kind_name(note.kind), note.component, note.value, note.message);
}

py::tuple row_note_tuple(const mixcal::RowNote& note) {
  return py::make_tuple(note.row, kind_name(note.kind), note.component, note.value);
}

py::tuple row_failure_tuple(const mixcal::BatchConversion& batch,
                            const mixcal::RowFailure& failure) {
  const std::span<const std::int32_t> components = mixcal::singular_components_of(batch, failure);
  py::list listed;
  for (const std::int32_t component : components) {
    listed.append(component);
  }
  return py::make_tuple(failure.row, failure_name(failure.failure), failure.zero_pivot_step,
                        listed);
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
// library): (mole_ratio, weight_ratio, mean_molar_mass, ok, noted, records), the notes
// and stops held in `records` for the package to read.
template <typename Convert>
py::tuple convert_rows(const Doubles& masses, const Doubles& ratios, const char* name,
                       Convert convert) {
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
  auto mole_ratio = both[py::int_(0)].cast<py::array_t<double>>();
  auto weight_ratio = both[py::int_(1)].cast<py::array_t<double>>();
  mixcal::BatchConversion converted;
  {
    const std::span<double> moles(mole_ratio.mutable_data(), static_cast<std::size_t>(rows * n));
    const std::span<double> weights(weight_ratio.mutable_data(),
                                    static_cast<std::size_t>(rows * n));
    const py::gil_scoped_release unlocked;
    converted = convert(span_of(masses), span_of(ratios), moles, weights);
  }
  if (!converted.ok()) {
    raise_stop(converted.failure, converted.message);
  }
  py::array_t<bool> ok(rows);
  py::array_t<bool> noted(rows);
  bool* const ok_rows = ok.mutable_data();
  std::fill(ok_rows, ok_rows + rows, true);
  for (const mixcal::RowFailure& failure : converted.failures) {
    ok_rows[failure.row] = false;
  }
  bool* const noted_rows = noted.mutable_data();
  std::fill(noted_rows, noted_rows + rows, false);
  for (const mixcal::RowNote& note : converted.notes) {
    noted_rows[note.row] = true;
  }
  py::array_t<double> mean_molar_mass = into_array(std::move(converted.mean_molar_mass));
  RowRecords records{std::move(converted)};
  return py::make_tuple(mole_ratio, weight_ratio, mean_molar_mass, ok, noted, std::move(records));
}

}  // namespace

PYBIND11_MODULE(_core, module) {
  module.doc() =
      "mixcal's compiled core: the library's conversions and formula reader. Use it\n"
      "through the package, `import mixcal`, which adds pandas' labelled data and the\n"
      "table converter (python -m mixcal).";
  module.attr("__version__") = MIXCAL_VERSION;

  // The exceptions are the package's (mixcal/_errors.py); the core raises them. Held
  // for the process's life and never released: a release at exit would come after the
  // interpreter has ended.
  const py::module_ errors = py::module_::import("mixcal._errors");
  static const py::object& singular = *new py::object(errors.attr("SingularSystemError"));
  too_many_components_error = (new py::object(errors.attr("TooManyComponentsError")))->ptr();

  module.attr("MAX_COMPONENTS") = mixcal::max_components;

  // A batch's notes and stops, read by the package (mixcal/_results.py) as tuples.
  py::class_<RowRecords>(module, "RowRecords",
                         "A batch's notes and stops as the library gave them.")
      .def("note_count", [](const RowRecords& records) { return records.batch.notes.size(); })
      .def("failure_count",
           [](const RowRecords& records) { return records.batch.failures.size(); })
      .def("note",
           [](const RowRecords& records, std::size_t at) {
             return row_note_tuple(records.batch.notes.at(at));
           })
      .def("failure",
           [](const RowRecords& records, std::size_t at) {
             return row_failure_tuple(records.batch, records.batch.failures.at(at));
           })
      .def("note_message",
           [](const RowRecords& records, std::size_t at) {
             return mixcal::note_message(records.batch, records.batch.notes.at(at));
           })
      .def("failure_message", [](const RowRecords& records, std::size_t at) {
        return mixcal::failure_message(records.batch, records.batch.failures.at(at));
      });

  // One mixture's result as (mole_ratio, weight_ratio, mean_molar_mass, notes), its stop
  // raised.
  static const auto finish = [](mixcal::Conversion conversion) {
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
    py::list notes;
    for (const mixcal::Note& note : conversion.notes) {
      notes.append(note_tuple(note));
    }
    return py::make_tuple(as_array(conversion.mole_ratio), as_array(conversion.weight_ratio),
                          conversion.mean_molar_mass, notes);
  };

  module.def(
      "weight_to_mole",
      [](const py::object& molar_masses, const py::object& weight_ratios,
         const std::string& method_name) -> py::tuple {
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
          return finish(std::move(conversion));
        }
        return convert_rows(masses, weights, "weight_ratios",
                            [method](std::span<const double> m, std::span<const double> w,
                                     std::span<double> mole_ratio, std::span<double> weight_ratio) {
                              return mixcal::weight_to_mole_rows(m, w, mole_ratio, weight_ratio,
                                                                 method);
                            });
      },
      py::arg("molar_masses"), py::arg("weight_ratios"), py::kw_only(),
      py::arg("method") = "correctly_rounded",
      "The core of mixcal.weight_to_mole: (mole_ratio, weight_ratio, mean_molar_mass, notes)\n"
      "for one mixture, (mole_ratio, weight_ratio, mean_molar_mass, ok, noted, records) for\n"
      "a batch.");

  module.def(
      "mole_to_weight",
      [](const py::object& molar_masses, const py::object& mole_ratios) -> py::tuple {
        const Doubles masses = as_molar_masses(molar_masses);
        const Doubles moles = as_doubles(mole_ratios, "mole_ratios", true);
        if (moles.ndim() == 2) {
          return convert_rows(masses, moles, "mole_ratios", mixcal::mole_to_weight_rows);
        }
        return finish(mixcal::mole_to_weight(span_of(masses), span_of(moles)));
      },
      py::arg("molar_masses"), py::arg("mole_ratios"),
      "The core of mixcal.mole_to_weight, its results as weight_to_mole's.");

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
      "The core of mixcal.molar_mass.");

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
      "The core of mixcal.molar_mass_covariance.");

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
      "The core of mixcal.composition.");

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
      "The core of mixcal.formula_of.");

  module.def(
      "molar_mass_uncertainty",
      [](const py::str& formula) { return read_formula_or_raise(text_of(formula, "")).uncertainty; },
      py::arg("formula"),
      "The core of mixcal.molar_mass_uncertainty.");
}
