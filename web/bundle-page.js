// Makes mixcal-page.js, the page's one script, from its modules in web/page/: a page
// opened from a file: address may not load modules, so each module goes into a
// function of its own, in the order of their imports, whose result is what it exports.
// It takes only the forms the page's modules use, and refuses any other: one-line
// imports of named functions and constants from a module beside it,
// `export function NAME`, `export const NAME`, and no cycle of imports.
//
//   node bundle-page.js ENTRY OUTPUT
'use strict';
const fs = require('fs');
const path = require('path');

const [entry, output] = process.argv.slice(2);

function refuse(file, line, why) {
  console.error(`${file}:${line}: ${why}`);
  process.exit(1);
}

const modules = new Map();  // path -> {name, imports: [{from, names}], exports, body}
const order = [];           // each module after those it imports

function read(file, importedBy) {
  const known = modules.get(file);
  if (known !== undefined) {
    if (!known.done) refuse(importedBy, 0, `imports ${path.basename(file)} in a cycle`);
    return known;
  }
  const module = {
    name: 'module_' + path.basename(file, '.js').replace(/\W/g, '_'),
    imports: [], exports: [], body: [], done: false,
  };
  modules.set(file, module);
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  lines.forEach((line, at) => {
    const where = at + 1;
    const imported = /^import \{([^}]*)\} from '(\.\/[\w-]+\.js)';$/.exec(line);
    if (imported) {
      const names = imported[1].split(',').map((name) => name.trim()).filter((name) => name !== '');
      const from = read(path.join(path.dirname(file), imported[2]), `${file}:${where}`);
      for (const name of names) {
        const [own] = name.split(/\s+as\s+/);
        if (!from.exports.includes(own)) refuse(file, where, `${imported[2]} does not export ${own}`);
      }
      module.imports.push({ from: from.name, names });
      return;
    }
    if (/^\s*import\b/.test(line)) refuse(file, where, 'an import of a form this bundler does not take');
    const exported = /^export (?:async )?(function|const) (\w+)/.exec(line);
    if (exported) {
      module.exports.push(exported[2]);
      module.body.push(line.slice('export '.length));
      return;
    }
    if (/^\s*export\b/.test(line)) refuse(file, where, 'an export of a form this bundler does not take');
    module.body.push(line);
  });
  module.done = true;
  order.push(module);
  return module;
}

read(path.resolve(entry), entry);
const indent = (line) => (line === '' ? line : '  ' + line);
const parts = order.map((module) => [
  `const ${module.name} = (() => {`,
  ...module.imports.map(({ from, names }) =>
    `  const { ${names.map((name) => name.replace(/\s+as\s+/, ': ')).join(', ')} } = ${from};`),
  ...module.body.map(indent),
  `  return { ${module.exports.join(', ')} };`,
  '})();',
].join('\n'));
fs.writeFileSync(output,
  `// Generated from web/page/ by web/bundle-page.js: each module in a function of its own.\n` +
  `'use strict';\n(() => {\n${parts.join('\n\n')}\n})();\n`);
