'use strict';
// The Link page that the app opens in the browser: pick a sandbox bank, or leave without one.

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}

const STYLE = `body{font:16px system-ui,sans-serif;max-width:28rem;margin:3rem auto;padding:0 1rem;color:#1b2430}
h1{font-size:1.4rem}button{font:inherit;padding:.6rem 1rem;margin:.3rem 0;width:100%;border-radius:.5rem;
border:1px solid #c6ccd6;background:#fff;cursor:pointer;text-align:left}button.primary{background:#1d6f5f;color:#fff;border:0}
.note{color:#5b6576;font-size:.9rem}`;

function linkPage(link, institutions) {
  const heading = link.update ? 'Sign in to your bank again' : 'Connect a bank';
  const base = `/link/${encodeURIComponent(link.linkToken)}`;
  const banks = link.update
    ? `<form method="post" action="${base}/connect"><button class="primary" type="submit">Sign in again</button></form>`
    : institutions.map(({ index, name }) => `<form method="post" action="${base}/connect">` +
      `<input type="hidden" name="bank" value="${index}"><button type="submit">${escapeHtml(name)}</button></form>`).join('\n');
  const exitAction = `${base}/exit`;
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Sandbox Link</title><style>${STYLE}</style></head>
<body><h1>${heading}</h1><p class="note">This is the relay sandbox: no real bank is contacted and any choice signs in at once.</p>
${banks || '<p>No sandbox banks are set up.</p>'}
<form method="post" action="${exitAction}"><button type="submit">Close without connecting</button></form></body></html>`;
}

function donePage(link) {
  const text = link.status === 'done' ? 'Connected. You can close this window and go back to Tallybrook.'
    : 'Closed without connecting a bank. You can close this window.';
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Sandbox Link</title><style>${STYLE}</style></head>
<body><h1>${escapeHtml(text)}</h1></body></html>`;
}

module.exports = { linkPage, donePage };
