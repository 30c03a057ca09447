// Firefox ESR for the site's end-to-end scenarios, over WebDriver BiDi. Reads one command a line
// as JSON on stdin, answers each with one line of JSON on stdout: {"value": ...} or
// {"error": "..."}. Ends the browser when stdin ends.
'use strict';

const readline = require('readline');
const puppeteer = require('puppeteer-core');

let browser = null;
let page = null;

const KEYS = {space: ' ', Return: 'Enter', Tab: 'Tab', shift: 'Shift'};

// Scripts come with Selenium's calling convention: a function body reading arguments[i].
function run(body, args) {
  return new Function(body).apply(null, args);
}

function runAsync(body, args) {
  return new Promise((done) => new Function(body).apply(null, [...args, done]));
}

const commands = {
  async start({width, height, ratio, prelude}) {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      headless: true,
      extraPrefsFirefox: {
        // Nothing reaches any other host.
        'browser.safebrowsing.update.enabled': false,
        'network.captive-portal-service.enabled': false,
        'network.connectivity-service.enabled': false,
      },
    });
    // A tab of its own, as a user opens one: the first one's document never has the focus
    // of the headless window.
    page = await browser.newPage();
    await page.setViewport({width, height, deviceScaleFactor: ratio});
    if (prelude) {
      await page.evaluateOnNewDocument(prelude);
    }
  },
  async goto({url}) {
    await page.goto(url);
  },
  async reload() {
    await page.reload();
  },
  async title() {
    return page.title();
  },
  async js({script, args}) {
    return page.evaluate(run, script, args);
  },
  async js_async({script, args}) {
    return page.evaluate(runAsync, script, args);
  },
  async screenshot() {
    return page.screenshot({encoding: 'base64'});
  },
  async pointer({steps}) {
    for (const [kind, a, b] of steps) {
      if (kind === 'move') {
        await page.mouse.move(a, b);
      } else if (kind === 'down') {
        await page.mouse.down({button: a});
      } else {
        await page.mouse.up({button: a});
      }
    }
  },
  async touch({kind, x, y}) {
    if (kind === 'start') {
      await page.touchscreen.touchStart(x, y);
    } else if (kind === 'move') {
      await page.touchscreen.touchMove(x, y);
    } else {
      await page.touchscreen.touchEnd();
    }
  },
  async keys({names}) {
    for (const name of names.slice(0, -1)) {
      await page.keyboard.down(KEYS[name]);
    }
    await page.keyboard.press(KEYS[names[names.length - 1]]);
    for (const name of names.slice(0, -1).reverse()) {
      await page.keyboard.up(KEYS[name]);
    }
  },
};

async function main() {
  const lines = readline.createInterface({input: process.stdin});
  for await (const line of lines) {
    const {command, ...params} = JSON.parse(line);
    let answer;
    try {
      const value = await commands[command](params);
      answer = {value: value === undefined ? null : value};
    } catch (error) {
      answer = {error: String(error && error.stack || error)};
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  }
  if (browser) {
    await browser.close();
  }
}

main().catch((error) => {
  process.stderr.write(String(error && error.stack || error) + '\n');
  process.exit(1);
});
