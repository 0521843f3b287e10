"""What the conversions give: their results, notes and stops as Python objects, made
from the compiled core's plain data, and the warnings that stand for the notes."""

import operator
import warnings
import collections.abc

from ._errors import ConversionWarning


def _counted(count, one, many):
    return f"{count} {one if count == 1 else many}"


class Note:
    """A note on a value of the input or of the result."""

    __module__ = "mixcal"
    __slots__ = ("kind", "component", "value", "message")

    kind: str
    """molar_mass_not_positive, molar_mass_too_small, negative_weight_ratio,
    ratio_not_finite (a weight or mole ratio given infinite or NaN),
    weight_ratios_sum_to_zero, trace, rounding_residue, or from mole_to_weight
    negative_mole_ratio or mole_ratios_sum_to_zero"""
    component: int
    """the component (from 1), or 0 for a note on the whole mixture"""
    value: float
    """for a trace: the direct quotient's mole ratio (within a relative 2**-30), or NaN
    when it cannot be trusted; otherwise 0"""
    message: str
    """the note in words"""

    def __init__(self, kind, component, value, message):
        self.kind, self.component, self.value, self.message = kind, component, value, message

    def __repr__(self):
        return f"<mixcal.Note {self.kind}: {self.message}>"


class _WordedWhenRead:
    """A batch's note or stop, whose words the core makes at the first read of
    `message`: a batch keeps its notes and stops as data."""

    __slots__ = ("_records", "_at", "_message")
    _words = ""  # the core's method that words it

    def __init__(self, records, at):
        self._records, self._at, self._message = records, at, None

    @property
    def message(self):
        """the note, or what stopped the row, in words"""
        if self._message is None:
            self._message = getattr(self._records, self._words)(self._at)
        return self._message


class RowNote(_WordedWhenRead):
    """A note on one row of a batch."""

    __module__ = "mixcal"
    __slots__ = ("row", "kind", "component", "value")
    _words = "note_message"

    row: int
    """the row (from 0)"""
    kind: str
    """as Note.kind"""
    component: int
    """as Note.component"""
    value: float
    """as Note.value"""

    def __init__(self, row, kind, component, value, records, at):
        super().__init__(records, at)
        self.row, self.kind, self.component, self.value = row, kind, component, value

    def __repr__(self):
        return f"<mixcal.RowNote row {self.row}, {self.kind}: {self.message}>"


class RowFailure(_WordedWhenRead):
    """A row of a batch that stopped; its ratios are NaN."""

    __module__ = "mixcal"
    __slots__ = ("row", "kind", "step", "components")
    _words = "failure_message"

    row: int
    """the row (from 0)"""
    kind: str
    """zero_pivot (as SingularSystemError) or storage_refused (as MemoryError)"""
    step: int
    """the elimination step (from 1) of a zero pivot"""
    components: "list[int]"
    """the components (from 1) whose input made the system singular, if shown"""

    def __init__(self, row, kind, step, components, records, at):
        super().__init__(records, at)
        self.row, self.kind, self.step, self.components = row, kind, step, components

    def __repr__(self):
        return f"<mixcal.RowFailure row {self.row}: {self.message}>"


class _RowRecords(collections.abc.Sequence):
    """A batch's notes or stops, each made as a Python object when it is read: the batch
    keeps them as data, so that a note on every one of millions of rows costs a few
    numbers a row until it is read."""

    __slots__ = ("_records", "_count", "_make")

    def __init__(self, records, count, make):
        self._records, self._count, self._make = records, count, make

    def __len__(self):
        return self._count

    def __getitem__(self, at):
        if isinstance(at, slice):
            return [self[i] for i in range(*at.indices(self._count))]
        at = operator.index(at)
        if at < 0:
            at += self._count
        if not 0 <= at < self._count:
            raise IndexError(f"{at} is beyond the {self._count} held")
        return self._make(self._records, at)

    def __eq__(self, other):
        if other is self:
            return True
        if isinstance(other, (_RowRecords, list, tuple)):
            return len(self) == len(other) and all(a is b or a == b for a, b in zip(self, other))
        return NotImplemented

    __hash__ = None  # type: ignore[assignment]  # equal to a list, so unhashable as one

    def __repr__(self):
        return f"[{', '.join(repr(item) for item in self[:3])}{', ...' if self._count > 3 else ''}]"


def _row_note(records, at):
    return RowNote(*records.note(at), records, at)


def _row_failure(records, at):
    return RowFailure(*records.failure(at), records, at)


class Conversion:
    """The result of weight_to_mole (or mole_to_weight) for one mixture."""

    __module__ = "mixcal"
    __slots__ = ("mole_ratio", "weight_ratio", "mean_molar_mass", "notes")

    def __init__(self, mole_ratio, weight_ratio, mean_molar_mass, notes):
        self.mole_ratio = mole_ratio
        """the mole ratios, component 1 first (float64 array)"""
        self.weight_ratio = weight_ratio
        """the weight ratios normalised by their sum (float64 array)"""
        self.mean_molar_mass = mean_molar_mass
        """the mixture's mean molar mass, sum x(i) M(i) = 1 / sum w(i) / M(i), correctly
        rounded (method="elimination": within a relative (2n + 2) 2**-53 for positive
        masses and ratios of 0 or more)"""
        self.notes = notes
        """notes on values of the input or of the result (list of Note)"""

    def __repr__(self):
        return (f"<mixcal.Conversion of {_counted(self.mole_ratio.size, 'component', 'components')}, "
                f"{_counted(len(self.notes), 'note', 'notes')}>")


class BatchConversion:
    """The result of weight_to_mole (or mole_to_weight) for many mixtures, one a row."""

    __module__ = "mixcal"
    __slots__ = ("mole_ratio", "weight_ratio", "mean_molar_mass", "ok", "noted", "_records",
                 "_notes", "_failures")

    def __init__(self, mole_ratio, weight_ratio, mean_molar_mass, ok, noted, records):
        self.mole_ratio = mole_ratio
        """the mole ratios, a row a mixture (float64 array); NaN in a row that stopped"""
        self.weight_ratio = weight_ratio
        """the weight ratios normalised by their row's sum (float64 array)"""
        self.mean_molar_mass = mean_molar_mass
        """each row's mean molar mass (float64 array); NaN in a row that stopped"""
        self.ok = ok
        """whether each row was converted (bool array)"""
        self.noted = noted
        """whether each row has notes (bool array): a value without physical meaning,
        such as a molar mass of 0, whose ratios may then be NaN"""
        self._records = records
        self._notes = None
        self._failures = None

    @property
    def notes(self):
        """notes on values of the input or of the result: a sequence of RowNote, in
        order of the rows, each made when it is read"""
        if self._notes is None:
            self._notes = _RowRecords(self._records, self._records.note_count(), _row_note)
        return self._notes

    @property
    def failures(self):
        """the rows that stopped, with why: a sequence of RowFailure, in order of the
        rows, each made when it is read"""
        if self._failures is None:
            self._failures = _RowRecords(self._records, self._records.failure_count(),
                                         _row_failure)
        return self._failures

    def __repr__(self):
        rows, n = self.mole_ratio.shape
        return (f"<mixcal.BatchConversion of {_counted(rows, 'mixture', 'mixtures')} of "
                f"{_counted(n, 'component', 'components')}, "
                f"{_counted(self._records.note_count(), 'note', 'notes')}, "
                f"{_counted(self._records.failure_count(), 'row', 'rows')} stopped>")


def conversion_of(raw, stacklevel):
    """The core's result as a Conversion or BatchConversion, its notes warned of at the
    line `stacklevel` frames above the caller of this (1: its caller's caller): each note
    of one mixture; for a batch, one warning for all the notes and one for all the stops,
    not one a row."""
    stacklevel += 2  # this function's frame, and its caller's
    if len(raw) == 4:
        mole_ratio, weight_ratio, mean_molar_mass, notes = raw
        made = [Note(*note) for note in notes]
        for note in made:
            warnings.warn(note.message, ConversionWarning, stacklevel=stacklevel)
        return Conversion(mole_ratio, weight_ratio, mean_molar_mass, made)
    batch = BatchConversion(*raw)
    records = batch._records
    notes = records.note_count()
    if notes:
        row, message = records.note(0)[0], records.note_message(0)
        warnings.warn(f"{_counted(notes, 'note', 'notes')} (see .notes), "
                      f"{'on row' if notes == 1 else 'the first on row'} {row}: {message}",
                      ConversionWarning, stacklevel=stacklevel)
    stopped = records.failure_count()
    if stopped:
        row, message = records.failure(0)[0], records.failure_message(0)
        of_rows = f" of {batch.mole_ratio.shape[0]} stopped, "
        warnings.warn(f"row {row}{of_rows}its ratios NaN (see .failures): {message}" if stopped == 1
                      else f"{stopped} rows{of_rows}their ratios NaN (see .failures), the first "
                           f"row {row}: {message}", ConversionWarning, stacklevel=stacklevel)
    return batch
