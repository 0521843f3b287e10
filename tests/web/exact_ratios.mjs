// The exact ratios of a mixture's doubles, rounded once to the nearest double, in
// BigInt rationals: what the calculator must show, found without the library.

// A finite double as an exact fraction [numerator, denominator], the denominator a
// power of two.
function fraction(value) {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, value);
  const bits = view.getBigUint64(0);
  const negative = bits >> 63n === 1n;
  const exponent = Number((bits >> 52n) & 0x7ffn);
  let significand = bits & ((1n << 52n) - 1n);
  if (exponent === 0x7ff) throw new Error(`${value} is not finite`);
  let power = exponent === 0 ? -1074 : exponent - 1075;
  if (exponent !== 0) significand |= 1n << 52n;
  const numerator = negative ? -significand : significand;
  return power >= 0 ? [numerator << BigInt(power), 1n] : [numerator, 1n << BigInt(-power)];
}

const add = ([a, b], [c, d]) => [a * d + c * b, b * d];
const times = ([a, b], [c, d]) => [a * c, b * d];
const over = ([a, b], [c, d]) => [a * d, b * c];

const bitLength = (n) => n.toString(2).length;

// The double nearest the fraction num/den (both positive, the result a normal double),
// ties to even.
function nearest([num, den]) {
  if (num === 0n) return 0;
  if (den < 0n) [num, den] = [-num, -den];
  if (num < 0n) return -nearest([-num, den]);
  // A shift k such that 2^52 <= num 2^k / den < 2^53.
  let k = 53 - (bitLength(num) - bitLength(den));
  const scaled = (shift) => (shift >= 0 ? [num << BigInt(shift), den] : [num, den << BigInt(-shift)]);
  let [n, d] = scaled(k);
  while (n / d >= 1n << 53n) [n, d] = scaled(--k);
  while (n / d < 1n << 52n) [n, d] = scaled(++k);
  let q = n / d;
  const twice = 2n * (n - q * d);
  if (twice > d || (twice === d && (q & 1n) === 1n)) q += 1n;
  return Number(q) * 2 ** -k;
}

// The mole fractions, mass fractions and mean molar mass of a mixture given by masses
// (weights) or by amounts of substance (moles), each correctly rounded.
export function exactComposition(molarMasses, amounts, moles) {
  const m = molarMasses.map(fraction);
  const a = amounts.map(fraction);
  const sum = (values) => values.reduce(add, [0n, 1n]);
  if (moles) {
    const weights = a.map((x, i) => times(x, m[i]));
    const total = sum(weights);
    return {
      mole: a.map((x) => nearest(over(x, sum(a)))),
      mass: weights.map((w) => nearest(over(w, total))),
      mean: nearest(over(total, sum(a))),
    };
  }
  const quotients = a.map((w, i) => over(w, m[i]));
  const total = sum(quotients);
  return {
    mole: quotients.map((q) => nearest(over(q, total))),
    mass: a.map((w) => nearest(over(w, sum(a)))),
    mean: nearest(over(sum(a), total)),
  };
}
