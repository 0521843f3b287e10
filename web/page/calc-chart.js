// The calculator's picture: a bar of mole % above a bar of mass % for each component,
// in inline SVG. Mole % is solid, mass % hatched and outlined, so the two read apart in
// black and white; the numbers are the result table's, which a screen reader reads
// instead (the picture is hidden from it).

const chart = document.getElementById('calc-chart');
const svgNs = 'http://www.w3.org/2000/svg';
const shownAtMost = 60;
const barHeight = 12;
const labelWidth = 110;
const plotWidth = 260;
const width = labelWidth + plotWidth + 70;

function element(name, attributes, text) {
  const made = document.createElementNS(svgNs, name);
  for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, String(value));
  if (text !== undefined) made.textContent = text;
  return made;
}

const percent = (fraction) => `${(fraction * 100).toFixed(fraction < 0.001 ? 4 : 1)} %`;

// Each drawn component's bars and value texts, so that a keystroke moves bars rather
// than drawing the picture again: [{name, bars: [[rect, text], [rect, text]]}].
let drawnBars = [];

function placeBar([rect, text], fraction) {
  const share = Math.min(1, Math.max(0, fraction));
  rect.setAttribute('width', String(Math.max(0.5, share * plotWidth)));
  text.setAttribute('x', String(labelWidth + share * plotWidth + 4));
  text.textContent = percent(fraction);
}

// components: [{name, mole, mass}] (fractions).
export function drawChart(components) {
  const figure = chart.closest('figure');
  figure.hidden = components.length === 0;
  const drawn = components.slice(0, shownAtMost);
  const more = document.getElementById('calc-chart-more');
  more.textContent = components.length > shownAtMost
    ? `The picture shows the first ${shownAtMost} of ${components.length} components; the table holds them all.`
    : '';
  if (drawn.length === drawnBars.length && drawn.every((component, at) => component.name === drawnBars[at].name)) {
    drawn.forEach((component, at) => {
      placeBar(drawnBars[at].bars[0], component.mole);
      placeBar(drawnBars[at].bars[1], component.mass);
    });
    return;
  }
  drawnBars = [];
  if (drawn.length === 0) {
    chart.replaceChildren();
    return;
  }
  const rowHeight = 2 * barHeight + 10;
  const height = 24 + drawn.length * rowHeight;
  chart.setAttribute('viewBox', `0 0 ${width} ${height}`);
  chart.setAttribute('height', String(height));
  const defs = element('defs', {});
  const hatch = element('pattern', { id: 'calc-hatch', width: 4, height: 4, patternUnits: 'userSpaceOnUse',
    patternTransform: 'rotate(45)' });
  hatch.append(element('rect', { width: 4, height: 4, fill: '#fff' }),
    element('line', { x1: 0, y1: 0, x2: 0, y2: 4, stroke: '#000', 'stroke-width': 1.5 }));
  defs.append(hatch);
  const parts = [defs];
  // The key.
  parts.push(element('rect', { x: labelWidth, y: 4, width: 12, height: 10, fill: '#000' }),
    element('text', { x: labelWidth + 16, y: 13 }, 'mole %'),
    element('rect', { x: labelWidth + 80, y: 4, width: 12, height: 10, fill: 'url(#calc-hatch)', stroke: '#000' }),
    element('text', { x: labelWidth + 96, y: 13 }, 'mass %'));
  drawn.forEach((component, at) => {
    const top = 24 + at * rowHeight;
    const name = component.name.length > 16 ? component.name.slice(0, 15) + '\u2026' : component.name;
    parts.push(element('text', { x: labelWidth - 6, y: top + barHeight + 4, 'text-anchor': 'end' }, name));
    const bars = [['mole', { fill: '#000' }], ['mass', { fill: 'url(#calc-hatch)', stroke: '#000' }]]
      .map(([key, look], bar) => {
        const y = top + bar * (barHeight + 2);
        const made = [element('rect', { x: labelWidth, y, height: barHeight, ...look }),
          element('text', { y: y + barHeight - 2, class: 'value' })];
        placeBar(made, component[key]);
        parts.push(...made);
        return made;
      });
    drawnBars.push({ name: component.name, bars });
  });
  chart.replaceChildren(...parts);
}
