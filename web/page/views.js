// The page's two views: the calculator (first) and the console, one click apart. The
// console keeps its run while hidden.

const views = {
  calculator: { button: document.getElementById('view-calculator'), section: document.getElementById('calculator') },
  console: { button: document.getElementById('view-console'), section: document.getElementById('console-view') },
};

export function showView(name) {
  for (const [key, view] of Object.entries(views)) {
    view.section.hidden = key !== name;
    view.button.setAttribute('aria-pressed', String(key === name));
  }
}

export function setUpViews() {
  views.calculator.button.addEventListener('click', () => showView('calculator'));
  views.console.button.addEventListener('click', () => {
    showView('console');
    const line = document.getElementById('line');
    if (!line.disabled) line.focus();
  });
}
