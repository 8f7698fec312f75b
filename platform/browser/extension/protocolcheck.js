// The checks of protocol.json, as the host makes them: a message fits when
// its type is defined for its direction and each field has its type.
import protocol from './protocol.js';

function hasType(value, type) {
  switch (type) {
    case 'any': return value !== undefined;
    case 'string': return typeof value === 'string';
    case 'integer': return Number.isSafeInteger(value);
    case 'boolean': return typeof value === 'boolean';
    case 'object': return value !== null && typeof value === 'object' && !Array.isArray(value);
    case 'array': return Array.isArray(value);
    default: return false;
  }
}

// Each field with its type, and no field the protocol does not name (but
// `named`, the message's type).
function checkFields(fields, object, named = '') {
  for (const [field, type] of Object.entries(fields)) {
    const optional = field.endsWith('?');
    const name = optional ? field.slice(0, -1) : field;
    if (object[name] === undefined && optional) continue;
    if (!hasType(object[name], type)) return `field '${name}' is not ${type}`;
  }
  for (const name of Object.keys(object)) {
    const inProtocol = !name.endsWith('?') &&
      (Object.hasOwn(fields, name) || Object.hasOwn(fields, `${name}?`));
    if (name !== named && !inProtocol) return `field '${name}' is not in the protocol`;
  }
  return '';
}

// '' when the message fits, else why not; direction is 'toHost' or 'toBrowser'.
export function checkMessage(direction, message) {
  if (!hasType(message, 'object') || typeof message.type !== 'string') return 'no message type';
  const fields = Object.hasOwn(protocol[direction], message.type)
    ? protocol[direction][message.type] : null;
  if (!fields) return `unknown message type '${message.type}'`;
  return checkFields(fields, message, 'type');
}

export function checkRequest(op, args) {
  const request = Object.hasOwn(protocol.requests, op) ? protocol.requests[op] : null;
  if (!request) return `unknown request '${op}'`;
  if (!hasType(args, 'object')) return 'no arguments';
  return checkFields(request.args, args);
}

export function checkValue(op, value) {
  const request = protocol.requests[op];
  if (!hasType(value, request.value)) return `the answer to '${op}' is not ${request.value}`;
  const fields = protocol.values[op];
  if (!fields) return '';
  // The fields of an array's answer are those of each of its items.
  if (!Array.isArray(value)) return checkFields(fields, value);
  for (const item of value) {
    if (!hasType(item, 'object')) return `an item of the answer to '${op}' is not an object`;
    const wrong = checkFields(fields, item);
    if (wrong) return wrong;
  }
  return '';
}

export { protocol };
