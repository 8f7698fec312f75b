// The content script: reads the document of the frame it runs in for the
// browser host. Pages never see it, and it changes nothing in them.
if (!globalThis.quorinContentScript) {
  globalThis.quorinContentScript = true;

  // The selection as the add-ins know it: "Text" with its text, "Control"
  // for a selected element without text (an image), or "None".
  const selection = () => {
    const field = document.activeElement;
    if (field && (field.tagName === 'TEXTAREA' ||
                  (field.tagName === 'INPUT' && /^(text|search|url|tel|email)$/i.test(field.type))) &&
        field.selectionStart !== field.selectionEnd) {
      return { type: 'Text', text: field.value.substring(field.selectionStart, field.selectionEnd) };
    }
    const chosen = window.getSelection();
    if (!chosen || chosen.rangeCount === 0 || chosen.isCollapsed) return { type: 'None', text: '' };
    const text = chosen.toString();
    if (text === '') {
      const range = chosen.getRangeAt(0);
      const node = range.startContainer.childNodes[range.startOffset];
      if (node && node.nodeType === Node.ELEMENT_NODE && range.endOffset === range.startOffset + 1)
        return { type: 'Control', text: '' };
    }
    return { type: 'Text', text };
  };

  const frameName = () => {
    try { return window.name || ''; } catch (e) { return ''; }
  };

  const operations = {
    'frame.document': () => ({
      readyState: document.readyState,
      url: document.URL,
      charset: document.characterSet || '',
      name: frameName(),
    }),
    'frame.selection': selection,
    // The elements of one tag, with the attributes the add-ins read; their
    // markup, which may be the whole of a large page, only when asked.
    'frame.elements': ({ tag }) => Array.from(document.getElementsByTagName(String(tag)), (e) => ({
      tagName: e.tagName.toUpperCase(),
      name: e.getAttribute('name') || '',
      src: e.getAttribute('src') || '',
    })),
    'frame.outerHTML': ({ tag, index }) => {
      const element = document.getElementsByTagName(String(tag))[index];
      if (!element) throw new Error('the element is gone');
      return element.outerHTML;
    },
    // Shown once the host has its answer: the host does not wait for the user.
    'frame.alert': ({ text }) => {
      setTimeout(() => window.alert(String(text)), 0);
      return null;
    },
    'frame.children': () => Array.from({ length: window.frames.length }, (_, i) => {
      try { return chrome.runtime.getFrameId(window.frames[i]); } catch (e) { return -1; }
    }).filter((id) => id >= 0),
  };

  chrome.runtime.onMessage.addListener((message, sender, respond) => {
    const operation = message && operations[message.quorinOp];
    if (!operation) return false;
    try {
      respond({ value: operation(message.args || {}) });
    } catch (e) {
      respond({ error: String(e) });
    }
    return false;
  });
}
