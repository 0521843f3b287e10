// The Python module `mixcal`: the library's weight_to_mole on sequences and NumPy
// arrays, its ratios as NumPy arrays, its stops as exceptions and its notes as
// warnings as well as data.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mixcal/mixcal.h"

namespace py = pybind11;

namespace {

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
  }
  return "unknown";
}

// The argument as a one-dimensional array of doubles, or a ValueError naming it.
std::vector<double> as_doubles(const py::handle& values, const char* name) {
  // A null array, with the error cleared, when NumPy cannot make one of doubles.
  const Doubles array = Doubles::ensure(values);
  if (!array) {
    throw py::value_error(std::string(name) + " must be a sequence of numbers");
  }
  if (array.ndim() != 1) {
    throw py::value_error(std::string(name) + " must be one-dimensional, not of dimension " +
                          std::to_string(array.ndim()));
  }
  return {array.data(), array.data() + array.size()};
}

py::array_t<double> as_array(const std::vector<double>& values) {
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

}  // namespace

PYBIND11_MODULE(mixcal, module) {
  module.doc() =
      "A mixture's composition from weight ratios (mass fractions) to mole ratios, with the\n"
      "digits of the mixcal console program: every value is the double the console prints\n"
      "its table from, bit for bit.\n\n"
      ">>> import mixcal\n"
      ">>> air = mixcal.weight_to_mole([28.0134, 31.9988, 39.948], [0.7552, 0.2314, 0.0134])\n"
      ">>> air.mole_ratio.round(4)\n"
      "array([0.7809, 0.2095, 0.0097])\n";

  static py::exception<void> singular(module, "SingularSystemError", PyExc_ValueError);
  singular.doc() =
      "The system for the mole ratios has no unique solution (a zero pivot). A ValueError;\n"
      "`step` is the elimination step (from 1), `components` the components (from 1)\n"
      "whose input made the system singular, when the input shows them.";
  static py::exception<void> warning(module, "ConversionWarning", PyExc_UserWarning);
  warning.doc() = "A note on a value of the input or of the result; see Conversion.notes.";

  py::class_<mixcal::Note>(module, "Note", "A note on a value of the input or of the result.")
      .def_property_readonly(
          "kind", [](const mixcal::Note& note) { return kind_name(note.kind); },
          "molar_mass_not_positive, molar_mass_too_small, negative_weight_ratio,\n"
          "weight_ratios_sum_to_zero, trace or rounding_residue")
      .def_readonly("component", &mixcal::Note::component,
                    "the component (from 1), or 0 for a note on the whole mixture")
      .def_readonly("value", &mixcal::Note::value,
                    "for a trace: the direct quotient's mole ratio (within a relative 2**-30),\n"
                    "or NaN when it cannot be trusted; otherwise 0")
      .def_readonly("message", &mixcal::Note::message, "the note in words")
      .def("__repr__", [](const mixcal::Note& note) {
        return "<mixcal.Note " + std::string(kind_name(note.kind)) + ": " + note.message + ">";
      });

  py::class_<mixcal::Conversion>(module, "Conversion", "The result of weight_to_mole.")
      .def_property_readonly(
          "mole_ratio",
          [](const mixcal::Conversion& conversion) { return as_array(conversion.mole_ratio); },
          "the mole ratios, component 1 first (a new float64 array)")
      .def_property_readonly(
          "weight_ratio",
          [](const mixcal::Conversion& conversion) { return as_array(conversion.weight_ratio); },
          "the weight ratios normalised by their sum (a new float64 array)")
      .def_readonly("notes", &mixcal::Conversion::notes,
                    "notes on values of the input or of the result (list of Note)")
      .def("__repr__", [](const mixcal::Conversion& conversion) {
        return "<mixcal.Conversion of " + std::to_string(conversion.mole_ratio.size()) +
               " components, " + std::to_string(conversion.notes.size()) + " notes>";
      });

  module.attr("MAX_COMPONENTS") = mixcal::max_components;

  module.def(
      "weight_to_mole",
      [](const py::object& molar_masses, const py::object& weight_ratios) {
        const std::vector<double> masses = as_doubles(molar_masses, "molar_masses");
        const std::vector<double> weights = as_doubles(weight_ratios, "weight_ratios");
        mixcal::Conversion conversion;
        {
          // The solve touches no Python object: other threads run meanwhile.
          const py::gil_scoped_release unlocked;
          conversion = mixcal::weight_to_mole(masses, weights);
        }
        switch (conversion.failure) {
          case mixcal::Failure::none:
            break;
          case mixcal::Failure::too_large:
          case mixcal::Failure::storage_refused:
            PyErr_SetString(PyExc_MemoryError, conversion.message.c_str());
            throw py::error_already_set();
          case mixcal::Failure::zero_pivot: {
            py::object error = py::handle(singular.ptr())(conversion.message);
            error.attr("step") = conversion.zero_pivot_step;
            error.attr("components") = conversion.singular_components;
            PyErr_SetObject(singular.ptr(), error.ptr());
            throw py::error_already_set();
          }
          default:
            throw py::value_error(conversion.message);
        }
        for (const mixcal::Note& note : conversion.notes) {
          // Level 1: the line of Python that called, this function having no frame.
          if (PyErr_WarnEx(warning.ptr(), note.message.c_str(), 1) != 0) {
            throw py::error_already_set();
          }
        }
        return conversion;
      },
      py::arg("molar_masses"), py::arg("weight_ratios"),
      "weight_to_mole(molar_masses, weight_ratios) -> Conversion\n\n"
      "Converts the weight ratios of n components with the given molar masses (two\n"
      "sequences or one-dimensional arrays of n numbers) to mole ratios. The weight ratios\n"
      "are normalised by their sum; component 1 is the reference of the linear system\n"
      "solved in extended precision. Values without physical meaning (a molar mass of 0,\n"
      "a negative weight) are computed with all the same and named in `notes`, each also\n"
      "issued as a ConversionWarning.\n\n"
      "Raises ValueError for input of the wrong shape or fewer than one component,\n"
      "SingularSystemError (a ValueError) when the system has no unique solution, and\n"
      "MemoryError when the storage is refused or n exceeds MAX_COMPONENTS, with the\n"
      "console program's message.");
}
