#!/usr/bin/env bash
# Writes the script of a council meeting for meeting.sh, built like a real
# session: turns of three speakers (one pitch-shifted), each turn's first line
# headed by the speaker's unspoken label, agenda headings and notes in
# brackets that nobody reads out, asides the transcript leaves out, and on
# request a roll call before the transcript starts, a break with music and
# chatter, and a stretch on the telephone.
#
#   compose.sh [--turns N] [--seed N] [--rollcall] [--break SECONDS AT]
#              [--phone SNR AT TURNS] [--headings N] >script.txt
#
# AT is the turn (counted from 0) the break or the telephone comes before.
# The same options and seed give the same script.
set -euo pipefail
turns=40 seed=1 rollcall=0 breakSeconds=0 breakAt=-1 phoneSnr=0 phoneAt=-1 phoneTurns=0
headings=4
while [ $# -gt 0 ]; do
  case "$1" in
    --turns) turns=$2; shift ;;
    --seed) seed=$2; shift ;;
    --rollcall) rollcall=1 ;;
    --break) breakSeconds=$2 breakAt=$3; shift 2 ;;
    --phone) phoneSnr=$2 phoneAt=$3 phoneTurns=$4; shift 3 ;;
    --headings) headings=$2; shift ;;
    *) echo "compose.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

awk -v turns="$turns" -v seed="$seed" -v rollcall="$rollcall" -v breakSeconds="$breakSeconds" \
  -v breakAt="$breakAt" -v phoneSnr="$phoneSnr" -v phoneAt="$phoneAt" -v phoneTurns="$phoneTurns" \
  -v headings="$headings" '
function pick(list,    n, a) { n = split(list, a, "|"); return a[int(rand() * n) + 1] }
function sentence(    s) {
  s = pick("Per quanto riguarda il punto in esame,|Vorrei ricordare a tutti che|Come sapete bene,|In merito a questa proposta,|Devo dire con franchezza che|Secondo i dati degli uffici,|Lo dico con chiarezza:|Dopo lunghe discussioni,|A nome del mio gruppo dico che|Tengo a precisare che|Non dimentichiamo che|Rispondo al consigliere dicendo che")
  s = s " " pick("la giunta|il comitato di quartiere|l\047assessore al bilancio|la commissione urbanistica|il nostro gruppo consiliare|la regione|l\047ufficio tecnico comunale|la società dei trasporti|il collegio dei revisori|la consulta giovanile|la polizia locale|la protezione civile|il sindaco|l\047opposizione")
  s = s " " pick("ha approvato|intende finanziare|sta valutando con attenzione|ha respinto|propone di rinviare|dovrà presentare|ha già previsto|chiede di modificare|non ha ancora discusso|sostiene con forza|vuole semplificare|ha criticato duramente|potrebbe sospendere|deve verificare")
  s = s " " pick("il progetto della nuova scuola elementare|la manutenzione delle strade provinciali|il piano urbano del traffico|il bilancio di previsione|la variante al piano regolatore|il regolamento dei mercati rionali|l\047illuminazione pubblica dei parchi|il servizio di raccolta dei rifiuti|la ristrutturazione della biblioteca civica|il trasporto scolastico|la tariffa dell\047acqua potabile|il restauro del teatro comunale|gli orari degli sportelli anagrafici|la pulizia dei canali di scolo|il centro sportivo di via Garibaldi|le case di riposo per anziani")
  s = s " " pick("entro la fine dell\047anno|con un contributo della fondazione|nel quartiere di San Martino|dopo il parere dei revisori|per le famiglie con figli piccoli|senza aumentare le tasse locali|nei prossimi tre mesi|insieme ai comuni vicini|come chiesto dai cittadini|prima delle elezioni di primavera|grazie ai fondi europei|con una gara pubblica|a partire da gennaio|secondo le regole del codice degli appalti")
  # Names, places, sums and dates that change from sentence to sentence, as
  # they do in real minutes.
  if (rand() < 0.8) s = s ", " detail()
  return s "."
}
function number() {
  return pick("cento|duecento|trecento|quattrocento|cinquecento|seicento|settecento|ottocento|novecento") pick("venti|trenta|quaranta|cinquanta|sessanta|settanta|ottanta|novanta|dieci|undici|dodici|quindici|diciotto")
}
function detail() {
  return pick("per una spesa di " number() " mila euro|in via " pick("Mazzini|Cavour|Manzoni|Verdi|Leopardi|Carducci|Pascoli|Matteotti|Gramsci|Marconi|Volta|Galilei|Dante|Petrarca|Foscolo|Colombo|Vespucci|Puccini|Rossini|Bellini") "|come ha detto il consigliere " pick("Alberti|Benedetti|Conti|De Luca|Esposito|Fabbri|Galli|Greco|Lombardi|Marchetti|Moretti|Orlando|Pellegrini|Rinaldi|Santoro|Testa|Valentini|Zanetti") "|nella seduta del " pick("primo|tre|sette|dodici|quindici|diciannove|ventitré|ventotto") " " pick("gennaio|febbraio|marzo|aprile|maggio|giugno|luglio|settembre|ottobre|novembre|dicembre") "|con " number() " posti in più|per circa " number() " famiglie|presso la frazione di " pick("Castelnuovo|Borgo Alto|Valle Chiara|San Rocco|Montebello|Fontanelle|Casalino|Poggio Verde|Ronchi|Molinella|Pieve Vecchia|Sant\047Anna") "|secondo la relazione dell\047ingegner " pick("Ferri|Ricci|Bruno|Gallo|Costa|Mancini|Giordano|Rizzo|Caruso|Ferrara|Romano|Colombo"))
}
function wrap(text, label,    words, n, i, line, first, out) {
  n = split(text, words, " ")
  line = label; first = 1
  for (i = 1; i <= n; i++) {
    if (line != "" && length(line) + 1 + length(words[i]) > 62 && line != label) {
      print (first ? "P " : "L ") line
      first = 0; line = ""
    }
    line = (line == "" ? "" : line " ") words[i]
  }
  print (first ? "P " : "L ") line
}
BEGIN {
  srand(seed)
  split("PRESIDENTE.|CONSIGLIERE ROSSI.|ASSESSORE BIANCHI.", who, "|")
  split("pc|lp|pc", voice, "|")
  split("0|100|-300", pitch, "|")
  if (rollcall) {
    print "V pc 1.0 0"
    print "+ Buongiorno. Procediamo all\047appello dei consiglieri presenti."
    split("Alberti|Benedetti|Conti|De Luca|Esposito|Fabbri|Galli|Greco|Lombardi|Marchetti|Moretti|Neri|Orlando|Pellegrini|Rinaldi|Santoro|Testa|Valentini|Villa|Zanetti", names, "|")
    for (i = 1; i <= 20; i++)
      print "+ " names[i] ". " pick("Presente.|Presente.|Presente, grazie.|Assente giustificato.")
  }
  print "-P RESOCONTO DELLA SEDUTA DEL CONSIGLIO COMUNALE"
  point = 0; speaker = 1; phone = 0
  for (t = 0; t < turns; t++) {
    if (t == breakAt) {
      print "-P (La seduta è sospesa)"
      print "B " breakSeconds
      print "-P (La seduta riprende)"
    }
    if (t == phoneAt) { print "T " phoneSnr; phone = 1 }
    if (phone && t == phoneAt + phoneTurns) { print "T off"; phone = 0 }
    if (headings > 0 && t % int((turns + headings - 1) / headings) == 0) {
      point++
      print "-P PUNTO " point " ALL\047ORDINE DEL GIORNO"
      speaker = 1
    } else {
      speaker = (speaker % 3) + 1
      if (rand() < 0.3) speaker = (speaker % 3) + 1
    }
    print "V " voice[speaker] " " sprintf("%.2f", 0.92 + rand() * 0.16) " " pitch[speaker]
    if (rand() < 0.2) print "+ " pick("Ehm, dunque, un attimo.|Sì, sì, certo.|Mi sentite? Bene.|Scusate, chiudo la finestra.|Va bene, grazie.")
    n = 1 + int(rand() * 4)
    text = ""
    for (s = 0; s < n; s++) text = text (s ? " " : "") sentence()
    wrap(text, "{" who[speaker] "}")
    if (rand() < 0.12) print "-P " pick("(Segue la votazione)|(Applausi)|(Commenti dall\047aula)|(Interruzione del consigliere Neri)")
  }
  if (phone) print "T off"
}'
