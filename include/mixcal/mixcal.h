#pragma once

// mixcal as a library: a mixture's composition from weight ratios to mole ratios,
// each ratio correctly rounded, or with the digits of the mixcal console program.
//
//   #include <mixcal/mixcal.h>
//
//   const double molar_masses[] = {28.0134, 31.9988, 39.948};  // N2, O2, Ar
//   const double weight_ratios[] = {0.7552, 0.2314, 0.0134};
//   const mixcal::Conversion air = mixcal::weight_to_mole(molar_masses, weight_ratios);
//   if (air.ok()) { ... air.mole_ratio[0] ... } else { ... air.message ... }
//
// By default every ratio is correctly rounded: the double nearest (ties to even) the
// exact value of its formula on the input doubles, x(i) = (w(i) / M(i)) / sum_j (w(j) /
// M(j)), on every platform. Method::elimination gives instead the doubles the console
// program prints its table from, bit for bit: the same arithmetic (each operation
// evaluated with a 64-bit significand and rounded to double when stored) in the same
// order. A call has its own storage and touches no global state, so calls may run on
// several threads at once; each call computes on the thread that makes it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The version of this header; library_version() gives the compiled library's, which a
// program built against another header can check it against.
#define MIXCAL_VERSION_MAJOR 1
#define MIXCAL_VERSION_MINOR 0
#define MIXCAL_VERSION_PATCH 0

namespace mixcal {

// The library's version as it was compiled, "major.minor.patch".
std::string_view library_version();

// How weight ratios are converted.
enum class Method {
  // Each ratio (and the mean molar mass) the double nearest its exact value on the input
  // doubles. Where that value is not defined (an input that is not a finite number, a
  // molar mass of 0, a sum of exactly 0), the elimination's answer stands: its notes,
  // or its stop.
  correctly_rounded,
  // The console program's: its linear system with component 1 as the reference, solved
  // by Gaussian elimination with partial pivoting, bit for bit its table; with notes on
  // the ratios the solve cannot resolve (NoteKind::trace, rounding_residue).
  elimination,
};

// What stopped a conversion; `none` when its ratios are complete.
enum class Failure {
  none,
  different_lengths,  // the two spans have different sizes
  no_components,      // n < 1
  too_large,          // n beyond the console's limit of 23,171 components
  storage_refused,    // the memory could not be obtained
  zero_pivot,         // the system for the mole ratios has no unique solution
  invalid_input,      // a Monte Carlo evaluation's: an unreadable formula, too few draws
};

// Something a value of the result, or of the input, deserves to be known for. The
// ratios are computed all the same.
enum class NoteKind {
  molar_mass_not_positive,    // zero, negative, infinite or NaN: no physical meaning
  molar_mass_too_small,       // positive but subnormal: its ratios may not be numbers
  negative_weight_ratio,      // no physical meaning
  weight_ratios_sum_to_zero,  // they cannot be normalised: every ratio is undefined
  trace,                      // elimination: a component that is present, with a mole ratio
                              // below what the solve resolves: `value` then gives a better
                              // estimate, if any
  rounding_residue,           // elimination: a weight ratio of 0 with a mole ratio that is not
                              // 0: the exact value is 0 and the mole ratio is the solve's
                              // rounding error
  negative_mole_ratio,        // mole_to_weight: no physical meaning
  mole_ratios_sum_to_zero,    // mole_to_weight: they cannot be normalised
  ratio_not_finite,           // a weight (or mole) ratio given that is infinite or NaN
};

struct Note {
  NoteKind kind;
  std::int32_t component = 0;  // from 1; 0 for a note on the whole mixture
  double value = 0;            // trace: the direct quotient's mole ratio (within a
                               // relative 2^-30), or NaN when it cannot be trusted
  std::string message;         // the note in words, without a component prefix of its own
};

struct Conversion {
  std::vector<double> mole_ratio;    // component i at index i - 1
  std::vector<double> weight_ratio;  // normalised by their sum
  std::vector<Note> notes;           // in order of the components, input notes first
  Failure failure = Failure::none;
  std::int32_t zero_pivot_step = 0;  // the step (from 1) of a zero pivot
  // The components whose input made the system singular, when the input shows them.
  std::vector<std::int32_t> singular_components;
  // What stopped it, in words; empty when none. A zero pivot and refused storage are
  // said as the console program says them; a count of components is checked before any
  // storage is sought, and named with the limit ("too many components: 23172, where at
  // most 23171 can be converted"), where the console reports the size check of its
  // storage that the same count fails.
  std::string message;
  // The mixture's mean molar mass, sum x(i) M(i) = 1 / sum w(i) / M(i), in the units of
  // the molar masses; NaN when stopped. From weight ratios: sum w(i) / sum (w(i) / M(i)),
  // correctly rounded (Method::elimination: 1 / sum (w(i) / M(i)) with the normalised
  // weights, in double arithmetic, within a relative (2n + 2) 2^-53 of the exact value
  // for positive molar masses and weights of 0 or more); from mole ratios: sum x(i) M(i)
  // / sum x(i), correctly rounded.
  double mean_molar_mass = std::numeric_limits<double>::quiet_NaN();

  bool ok() const { return failure == Failure::none; }
};

// Converts the weight ratios of n components with the given molar masses to mole
// ratios, by `method`. The weight ratios are normalised by their sum. Values that make
// no physical sense (a molar mass of 0, a negative weight) are computed with all the
// same and named in `notes`; NaN and infinities flow through. When `failure` is not
// `none`, `mole_ratio` and `weight_ratio` are empty.
Conversion weight_to_mole(std::span<const double> molar_masses,
                          std::span<const double> weight_ratios,
                          Method method = Method::correctly_rounded);

// Converts the mole ratios of n components with the given molar masses to weight ratios:
// w(i) = x(i) M(i) / sum x(j) M(j). `mole_ratio` holds the mole ratios normalised by
// their sum, `weight_ratio` the result, `mean_molar_mass` sum x(j) M(j) / sum x(j), each
// correctly rounded; where a sum is exactly 0 or an input is not a finite number, that
// quantity is the plain double formula's (NaN or an infinity). Notes name molar masses
// that are not positive numbers, negative mole ratios and mole ratios that sum to zero;
// failures are different_lengths, no_components and too_large.
Conversion mole_to_weight(std::span<const double> molar_masses,
                          std::span<const double> mole_ratios);

// One element of a formula.
struct ElementShare {
  std::string symbol;
  double count = 0;          // atoms per formula unit (the double nearest the count)
  double mass_fraction = 0;  // of the formula's molar mass
  // The standard uncertainty of one atom's weight (g/mol): the table's +- read as the
  // half-width of a rectangular distribution, +- / sqrt(3); for a nuclide ("[13C]") its
  // measured mass's standard uncertainty from the Atomic Mass Evaluation 2020.
  double weight_uncertainty = 0;
};

// A formula's molar mass from the standard atomic weights (CIAAW's abridged table of five
// significant figures, as revised in 2024), or why it cannot be read.
struct FormulaMass {
  double molar_mass = 0;  // g/mol: the exact sum of count x weight, rounded once to double
  // Its standard uncertainty (g/mol) from the atomic weights', the counts exact:
  // sqrt(sum over the elements of (count x weight_uncertainty)^2), in double.
  double uncertainty = 0;
  std::vector<ElementShare> composition;  // in order of first appearance
  std::int32_t charge = 0;  // of an ion, in elementary charges ("SO4^2-": -2)
  // Where a substance's name was read ("ethanol"): the name as the list of names writes
  // it ("Ethanol") and the formula it stands for ("C2H6O"); both empty for a formula.
  std::string substance;
  std::string formula;
  std::string error;                      // what could not be read and where: empty when read
  std::int32_t column = 0;  // of the error, counting characters from 1; 0 for the whole
  bool ok() const { return error.empty(); }
};

// Reads a formula: element symbols with integer or decimal counts ("Fe0.95O"), groups
// in ( ) and [ ] with counts ("Ca3(PO4)2"), hydrate and adduct parts joined by "·",
// "⋅", "•", "∙", "." or "*" with a leading count ("CuSO4·5H2O"), subscript digits
// ("H₂O"), isotopes ("D2O", "[13C]O2", "¹³CO2": the nuclide's measured mass from the
// Atomic Mass Evaluation 2020), and a charge at the end ("Na+", "SO4^2-", "SO4-2",
// "SO4{2-}", "SO₄²⁻", "[Fe(CN)6]4-"), whose electrons the molar mass takes into
// account; blanks are ignored between symbols. A nuclide shows in the composition as
// "[13C]". An unknown symbol, a symbol in small letters, an element
// without a standard atomic weight (Tc, Pm, Po...), an unbalanced bracket, a count of
// 0, a blank inside a count, a number before the first element ("13CO2"), a count of
// three digits or more whose last digits are the mass number of a rarer natural isotope
// of the element after it ("H218O": H2[18O] or H218 O), a number and
// a sign that could be a count or a charge ("Fe3+"), and a "." that could be a decimal
// point or a hydrate's dot ("CuSO4.5H2O": write "·" or "*") are errors, never guessed.
// The name of a known substance (solvents, gases, fuels and organic acids from Perry's
// Chemical Engineers' Handbook, data/substance_names.txt; common mineral acids, bases
// and salts from The Merck Index, data/inorganic_substance_names.txt) is read as the
// formula it stands for, whatever its letters' case ("ethanol", "Sulfuric acid"); a text
// written as a name that is not known says so, with the nearest known name.
FormulaMass molar_mass(std::string_view formula);

// The covariance of the molar masses of formulas, n x n and row-major, in (g/mol)^2:
// cov(M(i), M(j)) = sum over the elements of n(i,e) n(j,e) u(A(e))^2, so that formulas
// which share an element are correlated (water's and ethanol's through H and O). Where
// a formula cannot be read, `error` says which (from 0) and why, and `covariance` is
// empty.
struct MolarMassCovariance {
  std::vector<double> covariance;
  std::string error;
  bool ok() const { return error.empty(); }
};
MolarMassCovariance molar_mass_covariance(std::span<const std::string_view> formulas);

// Ratios with their uncertainty, by the first-order law of propagation of uncertainty
// (GUM, JCGM 100:2008): `ratio` the correctly rounded ratios of weight_to_mole (or
// mole_to_weight), `covariance` their n x n covariance (row-major) from those of the
// molar masses and of the amounts, `uncertainty` the square roots of its diagonal. The
// uncertainties are computed in double, within a relative 1e-12 or so of the first-order
// values for well-conditioned input; the first-order law itself is a linearisation, not
// to be trusted for a ratio within a few uncertainties of 0 or 1.
struct RatioUncertainty {
  std::vector<double> ratio;
  std::vector<double> uncertainty;
  std::vector<double> covariance;
  Failure failure = Failure::none;
  std::string message;  // what stopped it: empty when none
  bool ok() const { return failure == Failure::none; }
};
// `molar_mass_covariance` n x n (row-major; molar_mass_covariance() for formulas, or the
// squares of independent uncertainties on its diagonal); `weight_covariance` n x n, or
// empty for weights taken as exact. The weights need not be normalised; their
// covariance is that of the weights as given.
RatioUncertainty weight_to_mole_uncertainty(std::span<const double> molar_masses,
                                            std::span<const double> weights,
                                            std::span<const double> molar_mass_covariance,
                                            std::span<const double> weight_covariance = {});
// The same for mole_to_weight, with the mole ratios' covariance.
RatioUncertainty mole_to_weight_uncertainty(std::span<const double> molar_masses,
                                            std::span<const double> moles,
                                            std::span<const double> molar_mass_covariance,
                                            std::span<const double> mole_covariance = {});

// One component of a Monte Carlo evaluation. Its molar mass is a formula's, whose
// atomic weights are drawn from the rectangular distributions their +- bound (one draw
// of each element, shared by every formula that holds it; a nuclide's mass from a normal
// distribution of its standard uncertainty), or,
// where `formula` is empty, `molar_mass` with a normal distribution of standard
// uncertainty `molar_mass_uncertainty` (0: exact). Its amount (a weight or a mole ratio,
// not normalised) is normal about `amount` with standard uncertainty
// `amount_uncertainty` (0: exact).
struct UncertainComponent {
  std::string_view formula = {};
  double molar_mass = 0;
  double molar_mass_uncertainty = 0;
  double amount = 0;
  double amount_uncertainty = 0;
};

// Ratios with what a Monte Carlo evaluation (GUM Supplement 1, JCGM 101:2008) gives of
// their distribution, for the cases where the first-order law is not enough (a ratio
// within a few uncertainties of 0 or 1): `ratio` the correctly rounded ratios of the
// values as given, the rest of the draws, each converted by the plain formula in double.
struct MonteCarloRatios {
  std::vector<double> ratio;
  std::vector<double> mean;
  std::vector<double> uncertainty;  // the draws' standard deviation
  std::vector<double> covariance;   // n x n, row-major
  std::vector<double> low;          // the probabilistically symmetric 95 % coverage
  std::vector<double> high;         // interval: the draws' 2.5 % and 97.5 % quantiles
  std::int64_t draws = 0;
  Failure failure = Failure::none;
  std::string message;  // what stopped it: empty when none
  bool ok() const { return failure == Failure::none; }
};

// The mole ratios of one mixture by `draws` (2 or more) draws of a 64-bit Mersenne
// Twister seeded with `seed`: the same seed, the same figures (on platforms whose sqrt
// and log agree). Holds n x draws doubles while it runs.
MonteCarloRatios weight_to_mole_monte_carlo(std::span<const UncertainComponent> components,
                                            std::int64_t draws = 200000,
                                            std::uint64_t seed = 1);
// The weight ratios from mole ratios, likewise.
MonteCarloRatios mole_to_weight_monte_carlo(std::span<const UncertainComponent> components,
                                            std::int64_t draws = 200000,
                                            std::uint64_t seed = 1);

// The largest number of components accepted: the most whose storage passes the console
// program's size check (its (n-1) x (n-1) matrices within 0x1FFFFFFF entries).
inline constexpr std::int32_t max_components = 23171;

// A number read as the console program reads one: an optional sign, decimal digits with
// or without a point, an optional exponent introduced by e, E, d or D ("18", "-1.8e1");
// no blanks, no other characters, so "nan", "inf" and "1_000" are not numbers. `value`
// is the correctly rounded double.
struct NumberReading {
  enum class Verdict { ok, not_a_number, out_of_range };
  Verdict verdict = Verdict::not_a_number;
  double value = 0;
  std::string error;  // the text quoted, and why it is no number (empty when read)
  bool ok() const { return verdict == Verdict::ok; }
};
NumberReading read_number(std::string_view text);

// Many mixtures of the same components, one a row. A batch keeps its notes and stops as
// data, a few numbers each, and words them only when asked (note_message,
// failure_message), so that a batch with a note or a stop on every row holds little
// more than its arrays: a single call's words, each a string, would take several
// times the row's own numbers.

// A note on one row: what a single call's Note says, without its words.
struct RowNote {
  std::size_t row = 0;  // from 0
  NoteKind kind = NoteKind::trace;
  std::int32_t component = 0;  // as Note::component
  double value = 0;            // as Note::value
  // The number the note's words quote: the molar mass or ratio given, or for a trace or
  // a residue the mole ratio found.
  double quoted = 0;
  // A trace: the bound on the solve's error that its words quote; 0 otherwise.
  double bound = 0;
};

// A row that stopped: its ratios are NaN.
struct RowFailure {
  std::size_t row = 0;  // from 0
  Failure failure = Failure::zero_pivot;  // zero_pivot or storage_refused
  std::int32_t zero_pivot_step = 0;
  // Where the row's singular components (as Conversion::singular_components) stand in
  // the batch's `singular_components`: see singular_components_of.
  std::size_t first_singular = 0;
  std::size_t singular_count = 0;
  // The smallest and largest molar mass where the row's input was all positive (a zero
  // pivot from the solve's arithmetic, not from the input); both 0 otherwise.
  double smallest_molar_mass = 0;
  double largest_molar_mass = 0;
};

struct BatchConversion {
  // In chunks rather than one array each, so that growing never holds two copies.
  std::deque<RowNote> notes;        // in order of the rows, each row's as a single call gives
  std::deque<RowFailure> failures;  // in order of the rows
  std::vector<std::int32_t> singular_components;  // the failures', one after another
  // Each row's mean molar mass, as a single call gives it; NaN for a row that stopped.
  std::vector<double> mean_molar_mass;
  // What stopped the whole batch (the shapes, the count of components, storage), with
  // nothing written; `none` when every row was converted or stopped on its own.
  Failure failure = Failure::none;
  std::string message;
  // The rows gave mole ratios (mole_to_weight_rows): the notes' words name them.
  bool of_mole_ratios = false;

  bool ok() const { return failure == Failure::none; }
};

// A note's words, as the single call of its row gives them in Note::message.
std::string note_message(const BatchConversion& batch, const RowNote& note);
// A stop's words, as the single call of its row gives them in Conversion::message.
std::string failure_message(const BatchConversion& batch, const RowFailure& failure);
// A stop's singular components, as the single call of its row gives them.
std::span<const std::int32_t> singular_components_of(const BatchConversion& batch,
                                                     const RowFailure& failure);

// Converts each row of `weight_ratios` (row-major, molar_masses.size() numbers a row)
// as weight_to_mole does with `method`, bit for bit, into the same places of
// `mole_ratio` and `weight_ratio` (each the size of weight_ratios), which may be the
// caller's own arrays. A row that stops gets NaN ratios and a RowFailure; the rows
// after it go on. One workspace serves every row that the elimination converts.
BatchConversion weight_to_mole_rows(std::span<const double> molar_masses,
                                    std::span<const double> weight_ratios,
                                    std::span<double> mole_ratio, std::span<double> weight_ratio,
                                    Method method = Method::correctly_rounded);

// Converts each row of `mole_ratios` (row-major, molar_masses.size() numbers a row) as
// mole_to_weight does, bit for bit, into the same places of `mole_ratio` (normalised)
// and `weight_ratio`, each the size of mole_ratios. No row stops on its own: `failures`
// stays empty.
BatchConversion mole_to_weight_rows(std::span<const double> molar_masses,
                                    std::span<const double> mole_ratios,
                                    std::span<double> mole_ratio, std::span<double> weight_ratio);

}  // namespace mixcal
