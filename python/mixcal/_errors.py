"""What the conversions raise and warn of. The compiled core raises these; they are
defined here so that the package, not the core, says what each means."""


class SingularSystemError(ValueError):
    """The system for the mole ratios has no unique solution (a zero pivot). A ValueError;
    `step` is the elimination step (from 1), `components` the components (from 1) whose
    input made the system singular, when the input shows them."""

    __module__ = "mixcal"
    step: int = 0
    components: "list[int]" = []


class TooManyComponentsError(ValueError, MemoryError):
    """More components than the largest system converted (MAX_COMPONENTS). A ValueError and
    a MemoryError."""

    __module__ = "mixcal"


class ConversionWarning(UserWarning):
    """A note on a value of the input or of the result; see Conversion.notes."""

    __module__ = "mixcal"
