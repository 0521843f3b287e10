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
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mixcal/mixcal.h"
#include "text/number_text.h"

namespace py = pybind11;

using mixcal::counted;

namespace {

// An array of doubles in C order: the package (mixcal/_arguments.py) hands over a
// float64 array that is one as it is, and the core takes it without a copy.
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

// A formula's reading, or a ValueError with what could not be read and where (the
// package names the argument and quotes the formula).
mixcal::FormulaMass read_formula_or_raise(const std::string& formula) {
  mixcal::FormulaMass mass = mixcal::molar_mass(formula);
  if (!mass.ok()) {
    throw py::value_error(mass.error);
  }
  return mass;
}

// The package hands over arrays of one dimension, or two for rows of mixtures; anything
// else is refused before the core reads a shape it does not have.
void require_dimensions(const Doubles& array, bool rows_allowed) {
  if (array.ndim() != 1 && !(rows_allowed && array.ndim() == 2)) {
    throw py::value_error("the core takes arrays of one dimension, or two for rows");
  }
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
      [](const Doubles& masses, const Doubles& weights,
         const std::string& method_name) -> py::tuple {
        const mixcal::Method method = method_named(method_name);
        require_dimensions(masses, false);
        require_dimensions(weights, true);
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
      [](const Doubles& masses, const Doubles& moles) -> py::tuple {
        require_dimensions(masses, false);
        require_dimensions(moles, true);
        if (moles.ndim() == 2) {
          return convert_rows(masses, moles, "mole_ratios", mixcal::mole_to_weight_rows);
        }
        return finish(mixcal::mole_to_weight(span_of(masses), span_of(moles)));
      },
      py::arg("molar_masses"), py::arg("mole_ratios"),
      "The core of mixcal.mole_to_weight, its results as weight_to_mole's.");

  module.def(
      "molar_mass",
      [](const std::string& formula) { return read_formula_or_raise(formula).molar_mass; },
      py::arg("formula"),
      "molar_mass(formula) -> float: the core of mixcal.molar_mass, for one formula.");

  module.def(
      "molar_mass_covariance",
      [](const std::vector<std::string>& formulas) {
        // The package has read each formula already, naming the argument where one fails.
        const std::vector<std::string_view> views(formulas.begin(), formulas.end());
        const mixcal::MolarMassCovariance read = mixcal::molar_mass_covariance(views);
        if (!read.ok()) {
          throw py::value_error(read.error);
        }
        const auto k = static_cast<py::ssize_t>(formulas.size());
        py::array_t<double> covariance({k, k});
        std::copy(read.covariance.begin(), read.covariance.end(), covariance.mutable_data());
        return covariance;
      },
      py::arg("formulas"),
      "molar_mass_covariance(formulas) -> numpy.ndarray: the k x k covariance of k formulas'\n"
      "molar masses, the core of mixcal.molar_mass_covariance.");

  module.def(
      "propagate",
      [](const Doubles& masses, const Doubles& given, const Doubles& mass_covariance,
         const std::optional<Doubles>& amount_covariance, bool from_moles) {
        const Doubles amount_cov = amount_covariance ? *amount_covariance : Doubles(0);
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
      [](const std::string& formula) {
        py::list elements;
        for (const mixcal::ElementShare& share : read_formula_or_raise(formula).composition) {
          elements.append(py::make_tuple(share.symbol, share.count, share.mass_fraction));
        }
        return elements;
      },
      py::arg("formula"),
      "The core of mixcal.composition.");

  module.def(
      "elements_of",
      [](const std::string& formula) {
        const mixcal::FormulaMass mass = read_formula_or_raise(formula);
        py::list elements;
        for (const mixcal::ElementShare& share : mass.composition) {
          // An element's table +- back from its standard uncertainty, +- / sqrt(3); a
          // nuclide ("[13C]") its measured mass's standard uncertainty, for normal draws.
          const bool nuclide = share.symbol.front() == '[';
          elements.append(py::make_tuple(
              share.symbol, share.count, share.mass_fraction * mass.molar_mass / share.count,
              nuclide ? 0.0 : share.weight_uncertainty * std::sqrt(3.0),
              nuclide ? share.weight_uncertainty : 0.0));
        }
        return elements;
      },
      py::arg("formula"),
      "elements_of(formula) -> list[tuple[str, float, float, float, float]]\n\n"
      "For the Monte Carlo evaluation: each element's (symbol, count, weight of one atom,\n"
      "half-width of its rectangular distribution, standard deviation of its normal one),\n"
      "the one a nuclide's, the other an element's, 0.");

  module.def(
      "read_molar_mass",
      [](const std::string& text) {
        // Text is a number by the console's grammar ("31.998", as a CSV file gives it),
        // else a formula: "NaN" is sodium and nitrogen, and "nan" no number at all.
        const mixcal::NumberReading number = mixcal::read_number(text);
        switch (number.verdict) {
          case mixcal::NumberReading::Verdict::ok:
            return py::make_tuple("number", number.value, "");
          case mixcal::NumberReading::Verdict::out_of_range:
            return py::make_tuple("out_of_range", number.value, number.error);
          case mixcal::NumberReading::Verdict::not_a_number:
            break;
        }
        const mixcal::FormulaMass mass = mixcal::molar_mass(text);
        return py::make_tuple(mass.ok() ? "formula" : "unreadable", mass.molar_mass, mass.error);
      },
      py::arg("text"),
      "read_molar_mass(text) -> (verdict, value, error)\n\n"
      "A molar mass given as text: verdict \"number\" (read as the console reads one),\n"
      "\"out_of_range\", \"formula\" (its molar mass) or \"unreadable\", with why.");

  module.def(
      "formula_of",
      [](const std::string& formula) {
        const mixcal::FormulaMass mass = read_formula_or_raise(formula);
        return mass.formula.empty() ? formula : mass.formula;
      },
      py::arg("formula"),
      "The core of mixcal.formula_of.");

  module.def(
      "molar_mass_uncertainty",
      [](const std::string& formula) { return read_formula_or_raise(formula).uncertainty; },
      py::arg("formula"),
      "The core of mixcal.molar_mass_uncertainty.");
}
