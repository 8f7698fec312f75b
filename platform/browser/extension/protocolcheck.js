// The checks of protocol.json, as the host makes them: a message fits when
// its type is defined for its direction and each field has its type.
import protocol from './protocol.json' with { type: 'json' };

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

function checkFields(fields, object) {
  for (const [field, type] of Object.entries(fields)) {
    const optional = field.endsWith('?');
    const name = optional ? field.slice(0, -1) : field;
    if (object[name] === undefined && optional) continue;
    if (!hasType(object[name], type)) return `field '${name}' is not ${type}`;
  }
  return '';
}

// '' when the message fits, else why not; direction is 'toHost' or 'toBrowser'.
export function checkMessage(direction, message) {
  if (!hasType(message, 'object') || typeof message.type !== 'string') return 'no message type';
  const fields = protocol[direction][message.type];
  if (!fields) return `unknown message type '${message.type}'`;
  return checkFields(fields, message);
}

export function checkRequest(op, args) {
  const request = protocol.requests[op];
  if (!request) return `unknown request '${op}'`;
  if (!hasType(args, 'object')) return 'no arguments';
  return checkFields(request.args, args);
}

export function checkValue(op, value) {
  const request = protocol.requests[op];
  if (!hasType(value, request.value)) return `the answer to '${op}' is not ${request.value}`;
  return protocol.values[op] ? checkFields(protocol.values[op], value) : '';
}

export { protocol };
