// The few DOM helpers the views share: an element by id, a new element with its properties and
// children, text with its unbreakable terms, the status that screen readers announce, and a copy
// to the clipboard.

export const $ = (id) => document.getElementById(id);

export function make(tag, props = {}, ...children) {
  const element = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key.startsWith('data-') || key.startsWith('aria-') || key === 'role') {
      element.setAttribute(key, value);
    } else {
      element[key] = value;
    }
  }
  element.append(...children);
  return element;
}

// Words in braces are terms a line must not break inside.
export function fill(element, text) {
  element.textContent = '';
  text.split(/(\{[^}]*\})/).forEach((part) => {
    element.append(part.startsWith('{') ? make('span', {className: 'term'}, part.slice(1, -1)) : part);
  });
  return element;
}

export function announce(text) {
  $('status').textContent = text;
}

export function copyText(text, shown) {
  const fallback = () => {
    const area = make('textarea', {value: text});
    area.setAttribute('readonly', '');
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  };
  const done = () => shown();
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).then(done, () => { fallback(); done(); });
  } else {
    fallback();
    done();
  }
}
