// The reader's side of a published session: plays the recording from a word,
// follows it in the text, searches, and makes links to a moment ("#t=1:23",
// a passage "#t=1:23,1:40"). Every word is an element with data-m (start) and
// data-d (duration) in milliseconds; the word heard is found by binary search.
// Interactive-transcript viewers such as hyperaudio-lite read the same markup;
// the page keeps this small script of its own because it needs what they do
// not do (search, "#t=" links to a moment and a passage, one tab stop in the
// text with arrow keys, following that yields to a reader who scrolls, Italian
// texts), and because a page that must load nothing from the network ships no
// player code for remote services.
(function () {
  'use strict';
  var began = performance.now();
  var media = document.getElementById('media');
  var main = document.getElementById('trascrizione');
  var stato = document.getElementById('stato');
  var segui = document.getElementById('segui');
  var words = main.querySelectorAll('[data-m]');
  var rows = main.querySelectorAll('.riga');
  var n = words.length;
  var wordStart = new Float64Array(n);
  var wordEnd = new Float64Array(n);
  var i;
  for (i = 0; i < n; ++i) {
    var m = +words[i].getAttribute('data-m');
    wordStart[i] = m / 1000;
    wordEnd[i] = (m + +words[i].getAttribute('data-d')) / 1000;
  }
  var rowStart = new Float64Array(rows.length);
  var rowEnd = new Float64Array(rows.length);
  for (i = 0; i < rows.length; ++i) {
    rowStart[i] = +rows[i].getAttribute('data-inizio') / 1000;
    rowEnd[i] = +rows[i].getAttribute('data-fine') / 1000;
  }

  // Times in order, with the element each one belongs to: the document's
  // order when its times never go back, else sorted once.
  function timeline(starts) {
    var k, sorted = true;
    for (k = 1; k < starts.length; ++k) {
      if (starts[k] < starts[k - 1]) {
        sorted = false;
        break;
      }
    }
    var index = new Int32Array(starts.length);
    for (k = 0; k < index.length; ++k) index[k] = k;
    if (!sorted) {
      Array.prototype.sort.call(index, function (a, b) {
        return starts[a] - starts[b] || a - b;
      });
    }
    var times = new Float64Array(starts.length);
    for (k = 0; k < index.length; ++k) times[k] = starts[index[k]];
    return { times: times, index: index };
  }
  var wordLine = timeline(wordStart);
  var rowLine = timeline(rowStart);

  // The element of `line` that started last at or before t (binary search);
  // -1 when none has.
  function lastStarted(line, t) {
    var lo = 0, hi = line.times.length;
    while (lo < hi) {
      var mid = (lo + hi) >>> 1;
      if (line.times[mid] <= t) lo = mid + 1;
      else hi = mid;
    }
    return lo > 0 ? line.index[lo - 1] : -1;
  }
  function wordAt(t) {
    var w = lastStarted(wordLine, t);
    return w >= 0 && t < wordEnd[w] ? w : -1;
  }
  function rowAt(t) {
    var r = lastStarted(rowLine, t);
    return r >= 0 && t < rowEnd[r] ? r : -1;
  }

  function say(text) {
    stato.textContent = text;
  }
  function clock(seconds, fraction) {
    var s = Math.max(0, seconds);
    var whole = Math.floor(s);
    var h = Math.floor(whole / 3600), mm = Math.floor(whole / 60) % 60, ss = whole % 60;
    var text = (h ? h + ':' + (mm < 10 ? '0' : '') : '') + mm + ':' + (ss < 10 ? '0' : '') + ss;
    if (fraction) {
      var tenth = Math.round((s - whole) * 10);
      if (tenth > 0 && tenth < 10) text += '.' + tenth;
    }
    return text;
  }
  function parseClock(text) {
    var parts = text.split(':'), t = 0;
    if (parts.length > 3) return NaN;
    for (var k = 0; k < parts.length; ++k) {
      if (!/^\d+(\.\d+)?$/.test(parts[k])) return NaN;
      t = t * 60 + parseFloat(parts[k]);
    }
    return t;
  }

  // --- following the recording -------------------------------------------
  var currentWord = -1, currentRow = -1;
  var following = true;
  var ownScroll = 0; // scroll events we caused and have not seen yet
  var stopAt = -1;   // the end of a passage being played
  var header = document.querySelector('.lettore');

  function keepInView(element, always) {
    if (!element || !following) return;
    var box = element.getBoundingClientRect();
    var top = header.getBoundingClientRect().bottom;
    var height = window.innerHeight;
    if (!always && box.top >= top + 8 && box.bottom <= top + (height - top) * 0.75) return;
    var by = Math.round(box.top - top - (height - top) * 0.3);
    if (by === 0) return;
    ownScroll++;
    window.scrollBy(0, by);
  }
  // The row heard is brought into view at the next frame, when the browser
  // lays the page out anyway, not inside the time update.
  var toShow = null;
  function showSoon(element) {
    if (!toShow) {
      requestAnimationFrame(function () {
        var element = toShow;
        toShow = null;
        keepInView(element, false);
      });
    }
    toShow = element;
  }
  function stopFollowing() {
    if (!following || media.paused) return;
    following = false;
    segui.hidden = false;
  }
  function resumeFollowing() {
    following = true;
    segui.hidden = true;
    var r = currentRow >= 0 ? rows[currentRow] : null;
    keepInView(currentWord >= 0 ? words[currentWord] : r, true);
  }

  function update(t) {
    var w = wordAt(t);
    if (w !== currentWord) {
      if (currentWord >= 0) words[currentWord].classList.remove('attiva');
      if (w >= 0) words[w].classList.add('attiva');
      currentWord = w;
      if (w >= 0 && !main.contains(document.activeElement)) rove(w);
    }
    var r = rowAt(t);
    if (r !== currentRow) {
      if (currentRow >= 0) rows[currentRow].classList.remove('in-ascolto');
      if (r >= 0) rows[r].classList.add('in-ascolto');
      currentRow = r;
      if (r >= 0 && !media.paused) showSoon(rows[r]);
    }
    if (stopAt >= 0 && t >= stopAt) {
      stopAt = -1;
      media.pause();
    }
  }

  var ticking = false;
  function tick() {
    if (media.paused) {
      ticking = false;
      return;
    }
    update(media.currentTime);
    requestAnimationFrame(tick);
  }
  media.addEventListener('play', function () {
    if (!ticking) {
      ticking = true;
      requestAnimationFrame(tick);
    }
  });
  media.addEventListener('timeupdate', function () { update(media.currentTime); });
  media.addEventListener('seeked', function () { update(media.currentTime); });
  media.addEventListener('error', function () {
    say('La registrazione non si apre in questo browser: il testo resta leggibile.');
  });

  // A reader who scrolls away is left there until "Torna al punto in ascolto".
  window.addEventListener('wheel', stopFollowing, { passive: true });
  window.addEventListener('touchmove', stopFollowing, { passive: true });
  window.addEventListener('scroll', function () {
    if (ownScroll > 0) ownScroll--;
    else stopFollowing();
  }, { passive: true });
  segui.addEventListener('click', resumeFollowing);

  function playFrom(w) {
    stopAt = -1;
    following = true;
    segui.hidden = true;
    media.currentTime = wordStart[w];
    update(wordStart[w]);
    var playing = media.play();
    if (playing && playing.catch) {
      playing.catch(function () {
        say('Premere Play per ascoltare da ' + clock(wordStart[w]) + '.');
      });
    }
  }

  // --- keyboard: one word of the text is in the tab order at a time --------
  var roving = -1;
  function rove(w) {
    if (w === roving || w < 0 || w >= n) return;
    if (roving >= 0) {
      words[roving].removeAttribute('tabindex');
      words[roving].removeAttribute('role');
      words[roving].removeAttribute('aria-label');
    }
    roving = w;
    var el = words[w];
    el.setAttribute('tabindex', '0');
    el.setAttribute('role', 'button');
    el.setAttribute('aria-label', el.textContent + ', ascolta da ' + clock(wordStart[w]));
  }
  function wordOf(node) {
    var el = node && node.nodeType === 1 ? node : node && node.parentElement;
    el = el && el.closest ? el.closest('[data-m]') : null;
    return el && main.contains(el) ? indexOf(el) : -1;
  }
  // The index of a word element: binary search in document order.
  function indexOf(el) {
    var lo = 0, hi = n - 1;
    while (lo <= hi) {
      var mid = (lo + hi) >>> 1;
      if (words[mid] === el) return mid;
      if (words[mid].compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING) lo = mid + 1;
      else hi = mid - 1;
    }
    return -1;
  }
  function rowOf(w) {
    return words[w].closest('.riga');
  }
  function moveTo(w) {
    if (w < 0 || w >= n) return;
    rove(w);
    words[w].focus();
  }
  main.addEventListener('keydown', function (e) {
    var w = wordOf(e.target);
    if (w < 0 || e.altKey || e.ctrlKey || e.metaKey) return;
    var k = w, row = rowOf(w);
    switch (e.key) {
    case 'Enter':
    case ' ':
      playFrom(w);
      break;
    case 'ArrowRight':
      moveTo(w + 1);
      break;
    case 'ArrowLeft':
      moveTo(w - 1);
      break;
    case 'ArrowDown':
      while (k < n && rowOf(k) === row) ++k;
      moveTo(k);
      break;
    case 'ArrowUp':
      while (k > 0 && rowOf(k - 1) === row) --k;
      if (k > 0) {
        row = rowOf(k - 1);
        --k;
        while (k > 0 && rowOf(k - 1) === row) --k;
      }
      moveTo(k);
      break;
    default:
      return;
    }
    e.preventDefault();
  });
  main.addEventListener('focusin', function (e) {
    var w = wordOf(e.target);
    if (w >= 0) rove(w);
  });
  main.addEventListener('click', function (e) {
    var selection = window.getSelection();
    if (selection && !selection.isCollapsed) return; // choosing a passage
    var w = wordOf(e.target);
    if (w >= 0) {
      rove(w);
      playFrom(w);
    }
  });

  // --- search ----------------------------------------------------------------
  var joined = null, wordChar = null, lastFound = -1, lastQuery = '';
  function plain(text) {
    return text.toLowerCase().normalize('NFD').replace(/[\u0300-\u036f]/g, '')
      .replace(/[^\p{L}\p{N}]+/gu, ' ').trim();
  }
  function buildSearch() {
    var parts = new Array(n), at = 0;
    wordChar = new Int32Array(n);
    for (var k = 0; k < n; ++k) {
      parts[k] = plain(words[k].textContent);
      wordChar[k] = at;
      at += parts[k].length + 1;
    }
    joined = ' ' + parts.join(' ') + ' ';
  }
  function wordAtChar(c) {
    var lo = 0, hi = n;
    while (lo < hi) {
      var mid = (lo + hi) >>> 1;
      if (wordChar[mid] + 1 <= c) lo = mid + 1;
      else hi = mid;
    }
    return lo - 1;
  }
  var found = [];
  function search(query) {
    var q = plain(query);
    found.forEach(function (el) { el.classList.remove('trovata'); });
    found = [];
    if (!q) {
      say('');
      return;
    }
    if (!joined) buildSearch();
    var needle = ' ' + q;
    var count = 0, at = -1, position = 0, k;
    for (k = joined.indexOf(needle); k >= 0; k = joined.indexOf(needle, k + 1)) {
      ++count;
      if (at < 0 && (q !== lastQuery || k > lastFound)) {
        at = k;
        position = count;
      }
    }
    if (count === 0) {
      lastQuery = q;
      lastFound = -1;
      say('«' + query.trim() + '» non si trova nel testo.');
      return;
    }
    if (at < 0) {
      at = joined.indexOf(needle);
      position = 1;
    }
    lastQuery = q;
    lastFound = at;
    var first = wordAtChar(at + 1), last = wordAtChar(at + needle.length);
    for (k = first; k <= last; ++k) {
      words[k].classList.add('trovata');
      found.push(words[k]);
    }
    stopAt = -1;
    following = true;
    segui.hidden = true;
    media.currentTime = wordStart[first];
    update(wordStart[first]);
    rove(first);
    keepInView(words[first], true);
    say('«' + query.trim() + '»: ' + position + ' di ' + count + ', a ' + clock(wordStart[first]) +
        '. Invio per il seguente.');
  }
  document.getElementById('cerca').addEventListener('submit', function (e) {
    e.preventDefault();
    search(document.getElementById('cerca-testo').value);
  });

  // --- links to a moment -------------------------------------------------------
  // The words a selection in the text starts and ends in.
  function selectedWords() {
    var selection = window.getSelection();
    if (!selection || selection.isCollapsed || !selection.rangeCount) return null;
    var range = selection.getRangeAt(0);
    if (!main.contains(range.commonAncestorContainer)) return null;
    function firstFrom(inRange) {
      var lo = 0, hi = n;
      while (lo < hi) {
        var mid = (lo + hi) >>> 1;
        if (range.comparePoint(words[mid], 0) < (inRange ? 0 : 1)) lo = mid + 1;
        else hi = mid;
      }
      return lo;
    }
    var a = wordOf(range.startContainer);
    if (a < 0) a = firstFrom(true);
    var b = wordOf(range.endContainer);
    if (b < 0) b = firstFrom(false) - 1;
    return a < n && b >= a ? [a, b] : null;
  }
  document.getElementById('link').addEventListener('click', function () {
    var base = location.href.split('#')[0];
    var chosen = selectedWords(), hash;
    if (chosen) {
      hash = '#t=' + clock(wordStart[chosen[0]], true) + ',' +
        clock(Math.max(wordEnd[chosen[1]], wordStart[chosen[1]]), true);
    } else {
      hash = '#t=' + clock(media.currentTime, true);
    }
    var box = document.getElementById('link-box');
    var field = document.getElementById('link-testo');
    box.hidden = false;
    field.value = base + hash;
    field.focus();
    field.select();
    history.replaceState(null, '', hash);
    var done = function () { say('Link copiato: ' + field.value); };
    var manual = function () { say('Link pronto: copiarlo con Ctrl+C.'); };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(field.value).then(done, manual);
    } else {
      manual();
    }
  });

  // Before the recording's length is known a seek may not hold: it is made
  // again once it is.
  var pending = -1;
  function seekSoon(t) {
    media.currentTime = t;
    pending = media.readyState >= 1 ? -1 : t;
  }
  media.addEventListener('loadedmetadata', function () {
    if (pending >= 0 && Math.abs(media.currentTime - pending) > 0.05) media.currentTime = pending;
    pending = -1;
  });

  var passage = [];
  function openHash() {
    var m = /(?:^#|&)t=([0-9:.]+)(?:,([0-9:.]+))?/.exec(location.hash);
    if (!m) return;
    var a = parseClock(m[1]), b = m[2] ? parseClock(m[2]) : -1;
    if (isNaN(a)) return;
    passage.forEach(function (el) { el.classList.remove('passo'); });
    passage = [];
    if (b > a) {
      for (var w = 0; w < n; ++w) {
        if (wordStart[w] >= a && wordStart[w] < b) {
          words[w].classList.add('passo');
          passage.push(words[w]);
        }
      }
      stopAt = b;
    }
    seekSoon(a);
    update(a);
    var w0 = lastStarted(wordLine, a);
    if (w0 >= 0) {
      rove(w0);
      keepInView(words[w0], true);
    }
    say('Dal link: ' + clock(a, true) + (b > a ? ' a ' + clock(b, true) : '') +
        '. Premere Play per ascoltare.');
  }
  window.addEventListener('hashchange', openHash);

  if (n > 0) rove(0);
  openHash();
  window.verbaluxPagina = {
    update: update, wordAt: wordAt, rowAt: rowAt, words: words,
    setupMs: performance.now() - began,
  };
  document.documentElement.setAttribute('data-pronta', '1');
})();
