// What the page's tests share: the project's root, their command line, the page's
// folder and axe-core's script.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const options = process.argv.slice(2);
// The value after `name` on the command line, or null.
export const option = (name) => {
  const at = options.indexOf(name);
  return at < 0 ? null : options[at + 1];
};
// The built page: --web DIR, else the WebAssembly build's.
export const webDir = path.resolve(option('--web') || path.join(root, 'build/wasm/web'));
export const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
