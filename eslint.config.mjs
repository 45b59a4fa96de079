// ESLint's configuration (tools/lint-check): its recommended rules, strict equality and const
// wherever nothing is assigned again, on every script of the project. The page's modules run in
// the page, its workers or the service worker; the tests and the browser checks run in node, the
// browser checks' callbacks in the page too.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {ignores: ['build*/**', 'dist/**', 'node_modules/**']},
  js.configs.recommended,
  {
    files: ['page/js/**/*.js'],
    languageOptions: {sourceType: 'module', globals: {...globals.browser, ...globals.worker}},
  },
  {
    files: ['page/js/service_worker.js'],
    languageOptions: {sourceType: 'script', globals: globals.serviceworker},
  },
  {
    files: ['tests/page/**/*.js'],
    languageOptions: {sourceType: 'module', globals: globals.node},
  },
  {
    files: ['tests/browser/**/*.js', 'bench/**/*.js'],
    languageOptions: {sourceType: 'commonjs', globals: {...globals.node, ...globals.browser}},
  },
  {
    rules: {
      'no-unused-vars': ['error', {caughtErrors: 'none'}],
      'eqeqeq': 'error',
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
];
