#include "cli/usage.h"

namespace vestrel {

const char usage[] =
    "Usage: vestrel-card [--csv OUT.csv] [--plot OUT.svg|OUT.png] "
    "[--size WIDTHxHEIGHT] CARD.csv\n"
    "  or:  vestrel-card [OPTION]... [--legs OUT.csv] [--legs-plot OUT.svg|OUT.png] "
    "[--min-leg SECONDS] LOG.csv\n"
    "  or:  vestrel-card [OPTION]... [--notes NOTES.csv [--utc-offset HOURS]] "
    "TRACK.gpx|TRACK.kml|TRACK.nmea\n"
    "  or:  vestrel-card [OPTION]... [--config NAME] [--table OUT.csv] "
    "[--report OUT.pdf [--title TEXT] [--paper a4|letter]] FILE...\n"
    "  or:  vestrel-card [OPTION]... [--oat-sd SIGMA] [--alt-sd SIGMA] [--wind-sd SIGMA] "
    "[--fit line|auto] [--limit-range [CONFIG=]LOW-HIGH]... FILE...\n"
    "  or:  vestrel-card [OPTION]... --report OUT.pdf "
    "[--aircraft|--type|--serial|--instrument|--static-source|--pilot|--observer TEXT]... "
    "FILE...\n"
    "  or:  vestrel-card --plan OUT.pdf [--plan-card OUT.csv] [--speeds IAS,...] "
    "[--plan-legs 3|4] [--wind DIR/SPEED] [--paper a4|letter|a5|half-letter]\n"
    "  or:  vestrel-card [OPTION]... --trend OUT.csv [--trend-plot OUT.svg|OUT.png] "
    "[--airframe NAME] [--reference KIAS] [--since [AIRFRAME=]DATE]... FILE...\n";

const char help[] = R"(
Reduces an airplane's airspeed calibration by the three-leg GPS method, from one test
card, data log or GPS track, or from several at once. Each speed point, flown as three
to eight straight legs on different tracks in one wind, gives the correction c (KCAS =
KIAS + c) with its one sigma, the calibrated and true airspeed, the wind, and the
altimeter correction that the same static-source error causes. Prints one row per point
in order of indicated airspeed, then a least-squares curve of c against KIAS for each
configuration flown: a quadratic from five points at three speeds up, a line below five
(the F statistic of the squared term is given as information), then the handbook table
read from it and the airworthiness limit. Points within half a knot of each other count
as one speed: a curve needs two speeds. How to fly and record the legs and read the
result is in the help page, F1 in Vestrel's window; the model behind the numbers and its
proof, in docs/method.md of the source.

The card is CSV text, one row per leg, under a header row that names the columns:
  point   number of the speed point (1, 2, ...); points in any order
  leg     number of the leg in its point (1, 2, ...); three to eight legs a point
  kias    indicated airspeed, kt (0 to 999.9); or ias_mph, mph, or ias_kmh, km/h
  gs      GPS ground speed, kt (0 to 999.9); or gs_mph, mph, or gs_kmh, km/h
  track   GPS track, deg (0 to 360)
  oat_f   outside air temperature, deg F (-100 to 150); or oat_c, deg C
  alt_ft  pressure altitude, ft (-2000 to 60000); or alt_m, m
and may add the one sigma of a leg's readings where the reading model's does not hold:
  gs_sd     of the ground speed, kt, or in the gs column's unit (gs_sd_mph, gs_sd_kmh)
  track_sd  of the track, deg (above 0 to 180)
  ias_sd    of the IAS, kt, or in its column's unit (ias_sd_mph, ias_sd_kmh)
and may name each point's configuration in words (flaps up, flaps 20, gear down):
  config    at most 40 characters, every leg of a point in the same one; last, it takes
            its row's commas as its own; empty, or no column, the default; not beginning
            with =, +, - or @, which a spreadsheet takes for a formula
The columns may come in any order. Blank lines and lines starting with # are skipped;
comment lines above the header "# title: TEXT" and "# date: YYYY-MM-DD" give the report
its title and a date flown (a title of a line's text, a date of the calendar), and
"# aircraft: N662EZ" and the like the airplane's identity (--report, below).
A card may be a spreadsheet's export, as told from its header row: cells between
semicolons take the decimal comma (86,9; a point there is refused, being a thousands
separator as often); a cell in double quotes holds commas, semicolons and doubled quotes
as its own, and between commas a quoted "86,9" is a decimal comma (but not "1,500": a
thousands separator as likely). The notes are read alike.
The table and the CSV give speeds and altitudes in the card's units: a card in mph and m
gives IAS, c and CAS in mph and alt and dh in m (CSV columns ias_mph, c_mph, alt_m, ...).
A card holds at most 1000 points and 64 MiB, a line at most 65536 bytes. On a terminal,
standard error counts the points of a card of 100 or more as they are reduced.
Every fault of a card is listed, as CARD:LINE:COLUMN: what is wrong, the first 20 of
them and then how many more; a message quotes at most 40 characters of a field, a
control character as \xHH. A file's name is shown as it is, or quoted so where it holds
a control character, is not UTF-8 or holds a bidirectional control (U+202E, say, which
turns the text after it around); a configuration or a title holding one is refused.

The CSV of --csv is the table for machines, under the header
    point,kias,c,c_sigma,kcas,ktas,wind_from,wind_kt,alt_ft,dh_ft,c_fit_sigma,
    c_sigma_readings,c_sigma_wind,c_sigma_shared,warning
(one line; c_sigma the whole one sigma of c and the next three its parts, whose squares
sum to its square: the readings', the wind's drift's and the shared errors'; c_fit_sigma
the curve's one sigma at the point; in the card's units ias_mph, c_mph, alt_m, ...),
then config where the points name one and source where several files are given: the
means of the legs' readings, kias and alt, to a decimal more than the legs were written
to (86.9 for three legs at 86.9, 86.93 for 86.9, 87.0 and 86.9; a log's legs, themselves
means, in full), every other number in full (the shortest text that reads back the
same), an empty cell where a point has none, and a number that rounds to zero without a
sign. A text cell that begins with =, +, -, @, a tab or a carriage return (a file's name
in source may) is written with a ' before it, as in the CSV of --table, so that a
spreadsheet opening the file takes it for text and runs no formula; configurations never
begin so (above).

The reading model: a typed leg's ground speed, track and IAS are each read to one sigma
of 0.5 kt, 1 deg and 0.5 kt, independently from leg to leg, unless its sd columns say
otherwise; a log's legs carry their own (below). The legs of a point are fitted at once
by weighted least squares, three legs exactly, and the readings' part of c's +/- is its
one sigma from the readings' scatter carried through the fit; where four legs or more
scatter more than their readings say, it is scaled up by sqrt(chi-square / (legs - 3)).
Four legs or more disagree when reading errors alone leave a chi-square as large
as theirs in under 1% of points. Four legs are also solved as the combinations of legs
123, 234, 341 and 412: a gross error on one leg leaves only the one without it
plausible, and names that leg.

The error budget: what the legs of a point share, which no scatter of theirs can show,
stated as one sigma each and carried into every +/- and the curve's band:
  --oat-sd   the temperature probe, default 2 F: a gauge is read to a degree or two and
             a probe in the sun or near the engine reads high by as much; one probe, so
             the same error on every point of the files given
  --alt-sd   the altimeter, default 50 ft: the instrument's scale error and its setting,
             held for a flight, so the same on every point of one file
  --wind-sd  a drift of the wind over a point's legs, default 1 kt east and 1 kt north
             between its first leg and its last, linear in time between them: a few
             minutes of smooth air; each point's own
each in the units of the first file's points (its temperature, altitude and ground speed
columns), from 0 (no such error) up. 2 F moves c by about 0.1% of the airspeed, 50 ft by
some 0.05%. The curve is fitted by generalised least squares with the points' whole
covariance: the probe's error ties every point to every other, the altimeter's the
points of a flight; so its band does not shrink below theirs however many points are
flown. The text gives the band's parts, the CSVs each point's and each round speed's. A
point of mixed speed (below) of four legs or more is fitted with the curve's slope
through its legs as a fourth unknown, its c that of its legs' mean IAS; of three legs,
it is given at the IAS its legs' solve weighs them to, where its c belongs.

A point off the curve: where a configuration's curve is fitted to five points or more
(a line to four), the point whose c lies furthest from the curve of the others, over 3
of its sigmas (the leave-one-out residual and its sigma, the shared errors taken in), is
named "off the curve" and left out of the fit, then the next, at most 8, while the
points left still test the curve; a line under the table says how far it lies off and
what to check (its temperature, pressure altitude and airspeed: one typed in another
unit). Where leaving points out settles nothing (two off among five), none is left out
and a line says that the points lie off one curve. At 3 sigma a point as good as its
sigmas say is called off the curve once in some 370.

The airworthiness limit: for each configuration, the largest error of its curve over the
speeds flown and its two-sigma bound, held against 3% of CAS or 5 kt, whichever is
greater (the rule for light airplanes, from 1.3 VS1 to VNE flaps up and to VFE flaps
down): "within", "not at 2 sigma" or "over". --limit-range gives the IAS the rule asks
for, and the line says where the points do not reach them. Vestrel's c includes the
airspeed indicator's own error, which the rule leaves out: a pass is conservative.

Example: three points of three legs each, flown at 4500 ft and 45 F.
  # 4500 ft, 45 F
  point,leg,kias,gs,track,oat_f,alt_ft
  1,1,70,85,9,45,4500
  1,2,70,85,111,45,4500
  1,3,70,61,240,45,4500
  2,1,90,104,7,45,4500
  2,2,90,104,113,45,4500
  2,3,90,81,240,45,4500
  3,1,110,124,6,45,4500
  3,2,110,124,114,45,4500
  3,3,110,101,240,45,4500

In place of a card, the flight's own data log may be read, told from its content: a
Garmin CSV data log (flight decks and touch-screen EFIS) or a Dynon SkyView user data
log, its columns found by name. The steady legs found in it are listed (start, length,
track as logged, deg M magnetic or deg T true, ground speed, IAS, altitude, OAT), then
the speed points they form, and each point is reduced as a card's. A leg is flown for at
least 30 s (--min-leg) within 5 deg of track, 5 kt of ground speed, 5 kt of IAS and 100
ft of altitude about its running means, wings level within 5 deg where the log has the
bank, at 30 KIAS or more; a departure of 2 s or more, a gap of over 5 s or a clock going
back ends it, a departure where it crossed the band, and opens the next. A speed
point is 3 to 8 legs in a row, each starting within 5 min of the end of the one before
and all within 20 min, their IAS within 4 kt, altitudes within 500 ft and temperatures
within 9 F of each other, three of them on tracks at least 30 deg apart. Magnetic tracks
are made true with the log's own variation where it logs one; a line under the table
says whether the wind's direction is true or magnetic. A log line holds at most 65536
bytes, a log at most 20000 legs. The first line counts the rows left out and why:
without a GPS fix, with another cell empty or no reading, cut short, or without a time.
A Garmin log's first line starts "#airframe_info,", and a row of units starting with "#"
and a row of short names (IAS, GndSpd, TRK, OAT, AltInd or AltB, BaroA, MagVar, ...)
follow, or a row of long names with their units (Indicated Airspeed (kt), GPS Ground
Track (deg), ...) and then the short names; a Dynon log has one header row, the units in
parentheses (Session Time, GPS Date & Time, Indicated Airspeed (knots), Ground Track
(deg), OAT (deg C), ...). Speeds may be in kt, mph, km/h or m/s, temperatures in C or F,
altitudes in ft or m, settings in inHg or hPa. After the points within 4 kt, 3 to 8 of
the legs left in a row whose IAS lie within 10 kt, under the same rules, form a point of
mixed speed (ordinary flying, say a lesson). A leg outside the ranges a card takes is in
no point: the listing names the range that keeps it out. A leg's sigmas are its own: the
standard errors of its mean ground speed, track and IAS from the scatter of its means
over 10 s batches, never below what the log shows, 0.1 kt (1 kt where every sample reads
whole knots) and 1 deg. The flight decks log the variation east positive (true track =
TRK + MagVar), made true with its median (a variation over 180 deg either way, or a
track outside -360 to 720 deg, is no reading); where the log has positions, the course
between them checks its sign, and the listing says when the log writes it the other way
or neither sign fits. A pressure altitude column is read where there is one, else
pressure altitude is the indicated altitude plus the standard height of the altimeter
setting, as the setting turns the altimeter's scale (1013.25 hPa at 0 ft). A Garmin log
without its first line (edited in a spreadsheet) is read by its row of column names.

In place of a log, a GPS track of the flight may be read, told from its content: GPX 1.0
or 1.1 (a phone's or a tablet's), KML with a gx:Track (a tablet app's, with its arrays
of course, speed, altitude and bank) or NMEA 0183 sentences (RMC and GGA, a panel GPS's
or a logger's), a fix every 0.1 to 30 s. A fix that repeats the position before it, and
one out of step (off the recorder's own step where it keeps one, under 0.5 s after the
fix before, or at an impossible speed or off the line of the fixes either side), is set
aside, and the first line counts them. Its steady legs are found as a log's, held to the
ground speed, track and height, on the ground velocity fitted by least squares to the
fixes within 10 s about each (and one either side at least), never between two
neighbouring fixes; a gap of over 40 s ends a leg, which holds 3 fixes at least, and
begins and ends where that velocity has settled. Each leg's ground speed and track are
its displacement over its time, true. A track holds no airspeed, temperature or pressure
altitude: the pilot's notes
(--notes) give them, one row a speed point, under a header row that names the columns:
  start    when the point's first leg began, HH:MM or HH:MM:SS by the track's clock,
           UTC (--utc-offset for notes kept in local time)
  kias     indicated airspeed held on every leg, kt; or ias_mph, ias_kmh
  oat_f    outside air temperature, deg F; or oat_c, deg C
  alt_ft   pressure altitude (the altimeter at 29.92 inHg), ft; or alt_m, m
  config   optional, last: the configuration in words (flaps, gear, power)
A row's point is the steady legs that begin from its start (a minute before it) until
the next row's start, in a row as a point's legs are, three of them on tracks 30 deg
apart, the first within 10 min of its start; they take its airspeed, temperature and
altitude, and the point is reduced as a card's. A row that gives no point says why, by
its line, alone or among several files; where a row's time lies on no steady leg, a line
says when the track's legs were flown, UTC, and the --utc-offset (of the whole hours,
else the half hours, the nearest to the one given) that puts a steady leg at every row's
start, if one does. A point of five legs or more that disagree (their ground velocities'
misfit to one wind and one true airspeed has a chance under 1% from their readings) but
fit one wind at two true airspeeds, its first legs at one and the rest at the other, two
legs or more each (a chance of 1% or more), says so in its row's line: a row of the
notes for the later legs seems forgotten, and the line says from when. Without notes the
legs are listed (start, length, track, ground speed), and --legs writes them as a card,
grouped by time and track into points to check, its kias, oat_f and alt_ft cells empty
to fill in.

Notes of three points at 4500 ft and 45 F, the first flown with the flaps up:
  start,kias,oat_f,alt_ft,config
  14:05,70,45,4500,flaps up
  14:12,90,45,4500
  14:19,110,45,4500

Several files, cards and logs in any mix and at most one track with its notes, are one
calibration: every point keeps its own wind, and one table holds them all, in order of
indicated airspeed and in the units of the first file that holds points, its column
source saying where each came from: "card.csv point 3", or of a log or a track the time
its first leg began, "flight.csv 10:04:00". A line for each file comes first, saying
what it gave. The files are read as many at a time as the machine has cores, each on its
own; on a terminal, standard error says how many are read. --legs and --legs-plot take
one log or track given alone; --min-leg and --config apply to every log and track given
and are refused where none is; --notes is refused without a track; one file given twice,
or under two names, is refused. A regular file is opened again to be read only while its
name still names the file looked at (its device and inode), never a link, a FIFO or a
device put in its place: else it fails, "replaced since it was looked at".

The points of one configuration are fitted together, each configuration with its own
curve, its colour in the plot and its block in the table, at most 8 in all: a card names
them in its config column, the notes of a track in theirs, and --config names that of
the points of the logs and tracks that name none (a log rarely says where the flaps
were). The card of --legs gives them in a config column, to read back.

The handbook table follows the fit: for each configuration, the calibrated airspeed read
from its curve at round indicated airspeeds, every 5 of the card's unit (every 10 where
the fitted points span more than 60), from the slowest to the fastest point fitted and
never beyond, with the curve's one sigma there, and the altimeter correction at 0, 5000
and 10000 ft of pressure altitude (0, 1500 and 3000 m): what to add to the indicated
altitude when the whole airspeed error is the static source's, the difference of impact
pressure between calibrated and indicated airspeed over the standard atmosphere's
density at that altitude and g. --table writes it as CSV, a row a round speed, every
number in full, the default configuration an empty cell, under the header
    config,kias,kcas,kcas_sigma,dh_ft_0,dh_ft_5000,dh_ft_10000,
    kcas_sigma_readings,kcas_sigma_wind,kcas_sigma_shared,limit_kt
or, of a card in mph and m,
    config,ias_mph,cas_mph,cas_sigma_mph,dh_m_0,dh_m_1500,dh_m_3000,
    cas_sigma_readings_mph,cas_sigma_wind_mph,cas_sigma_shared_mph,limit_mph
(each one line): kcas_sigma the band, the next three its parts (their squares sum to its
square), limit_kt the error the airworthiness rule allows there.

--report writes the calibration to print, sign and keep with the airplane's papers, in
PDF whose text is text, to search and copy, each page under a running header of the
title, the airplane and "page N of M". Page 1 is what a pilot shows first: the title,
the airplane's identity, the handbook table of each configuration, its curve in plain
words, the airworthiness limit held in plain words (pass, not shown or over, with the
largest error, its share of CAS and its two-sigma bound, and the speeds asked that the
points do not reach) and the plot; page 2 the details: the points with their warnings
and sources (a file by its name, and its point or time), each fit with its F statistic
and the band's parts, the conditions flown (winds deg true, or deg magnetic from a log's
magnetic tracks without a variation), the method and lines to sign; then an appendix of
every point's legs as flown (the clock each began at where a log or a track gives it,
IAS, GS, track, OAT, altitude and each reading's sigma, and whether c stands on it), so
that any point can be worked again by hand, at most 20 pages. Its title is --title, else
the "# title:" line of the first card that has one, else "Airspeed calibration": whole
in the running header, on page 1 in two lines of large type at most, broken between
words; past 200 bytes it is cut before a word. The airplane's identity is the comment
lines above a card's header "# aircraft:" (its registration), "# type:" (make and
model), "# serial:", "# instrument:" (the airspeed indicator), "# static source:",
"# pilot:" and "# observer:", each of the first card that gives it, each option of the
same name winning (--static-source for "# static source:"); a line's text of at most 60
characters, as a title (one that is not is no part of it, on a card, and refused, as an
option); a part not given is a line to write it on. Its dates are the first date of each
log's clock (as the log writes it) and of each track's (UTC) and each card's "# date:"
line, each once and in order; past four, the first and the last and how many. Its paper
is --paper, else the locale's: Letter where LC_ALL, else LC_PAPER, else LANG names the
United States, Canada, Mexico or the Philippines (en_US.UTF-8, fr_CA, es_MX, fil_PH),
else A4.

--plan OUT.pdf writes a kneeboard card for a flight to come, and reads no file: a page a
speed point (two a page on A5 and half-Letter), each with the airspeed to hold
(--speeds, IAS in kt in the order to fly them, at most 24; without, 8 points with a box
to write the airspeed in), the tracks to fly, turning right (--plan-legs 3, 120 deg
apart, or 4 on a box, the default; with --wind DIR/SPEED, the forecast, deg true and kt,
turned so that no leg flies straight into or down it: 30 deg off it for three, 45 for
four, to 5 deg), and for each leg boxes for the clock it began at, IAS, GS, TRK, OAT and
altitude, the altimeter at 29.92 inHg (1013 hPa). Beside it the empty test card, OUT.csv
or --plan-card FILE.csv: a card's header, a row for each leg of each point with its
cells empty, each point under a comment of its airspeed and tracks, and above the header
the --title and the airplane's identity given, which the report reads back. Type the
readings in after the flight and it is a card. OUT.csv, the name beside the plan, is
never written over, as it may hold a flight typed in: the plan is refused instead. Its
paper is --paper a4, letter, a5 or half-letter, else the locale's.

The temperatures typed, a card's oat_f and the notes', are taken as the air's own
(static) temperature. Most panel gauges show an indicated one: their probe in the
airstream reads the air warmer by its share of the ram rise, V^2 / (2 cp) of the true
airspeed, and typed as the air's it takes c too low. At 120 KIAS, 4500 ft and 45 F a
probe of the usual recovery reads 3.1 F warm and c comes out 0.37 kt low (0.46 kt at
full recovery, 1.09 kt at 160 KIAS), more the faster, so it bends the curve. --oat
indicated takes each leg's rise off at its calibrated airspeed, as the point's solve
finds it, with the probe's recovery: --recovery, default 0.8, as a bare or streamlined
probe outside the cabin has it (0.7 to 0.95 are met; a shielded total-temperature
probe 0.95 to 1). A log's OAT column is its air-data computer's, the air's
temperature; --log-oat indicated says it is a bare probe's. The text says the rise
taken off.

Options:
  --csv FILE          also write the table as CSV, every number in full (the shortest
                      text that reads back the same) but the means of typed readings
                      (above), an empty cell where a point has none
  --plot FILE         draw c against KIAS, error bars and the fit: FILE.svg or FILE.png
  --legs FILE         write the speed points found in a log, or by the notes in a
                      track, given alone, as a test card, each leg with its sigmas
                      (gs_sd, track_sd, ias_sd) and its point's configuration (config)
                      and under a comment with its times, to check, edit and reduce
                      again; the first 1000, the most a card holds, and a line on
                      standard error names those left out
  --legs-plot FILE    draw a log or a track given alone as a strip chart, track,
                      ground speed, IAS and altitude against time, the legs shaded and
                      numbered by point: FILE.svg or FILE.png
  --min-leg SECONDS   the shortest steady leg looked for in a log or a track, from 1 to
                      3600 s (default 30)
  --notes FILE        the pilot's notes of a track's speed points (above)
  --config NAME       the configuration of the speed points of the logs and tracks
                      given where their notes name none: text of a line, at most 40
                      characters, as a card's config
  --table FILE        write the handbook table as CSV (above)
  --report FILE       write the report to print, FILE.pdf (above)
  --title TEXT        the title of the report or the plan: the airplane and what was
                      flown
  --paper SIZE        the report's paper, a4 or letter, or the plan's, those or a5 or
                      half-letter (default: the locale's, above)
  --aircraft REG      the airplane's registration in the report or the plan, over the
                      cards' "# aircraft:" line (above); and likewise:
  --type TEXT         its make and model; --serial TEXT, its serial number
  --instrument TEXT   its airspeed indicator; --static-source TEXT, its static source
  --pilot NAME        who flew; --observer NAME, who read and noted
  --plan FILE         write a kneeboard card for a flight to come, FILE.pdf (above)
  --plan-card FILE    the plan's empty test card, FILE.csv (default: beside the plan)
  --speeds IAS,...    the plan's airspeeds to hold, kt (default: 8 to write in)
  --plan-legs 3|4     the plan's legs a point: 120 deg apart, or a box (default 4)
  --wind DIR/SPEED    the wind forecast, from deg true and kt, for the plan's tracks
  --utc-offset HOURS  the hours the notes' clock is ahead of UTC, from -14 to 14
                      (default 0): -5 for notes kept on a clock at UTC-5
  --size WxH          size of the plots, px, from 240x160 to 8000x8000 (default
                      800x500, the strip chart 1000x600)
  --oat static|indicated  the temperatures typed on a card or in the notes: the
                      air's (default) or a panel gauge's, its ram rise taken off
                      (above)
  --log-oat static|indicated  a log's OAT column: the air's (default) or a bare
                      probe's
  --recovery SHARE    the share of the ram rise an indicated temperature holds, from 0
                      to 1 (default 0.8)
  --oat-sd SIGMA      the temperature probe's one sigma, in the card's temperature
                      unit, from 0 to 20 (default 2 F: above)
  --alt-sd SIGMA      the altimeter's one sigma, in the card's altitude unit, from 0 to
                      1000 (default 50 ft)
  --wind-sd SIGMA     the wind's drift over a point's legs, one sigma each way, in the
                      card's ground speed unit, from 0 to 20 (default 1 kt)
  --fit line|auto     the curve: auto, a quadratic from five points up and a line below
                      (default), or a line whatever the points
  --limit-range [CONFIG=]LOW-HIGH
                      the IAS the airworthiness rule asks for, in the card's unit: of
                      the configuration CONFIG, or of every one without a range of its
                      own; once for each (55-150, 'flaps 20=50-100')
  --trend FILE        chart each airframe's flights over months, its CSV (above)
  --trend-plot FILE   draw the trend's chart: FILE.svg or FILE.png
  --airframe NAME     the airframe of the files that name none
  --reference KIAS    the speed each flight's c is taken at (default: the middle)
  --since [AIRFRAME=]DATE  work on the pitot-static system: the chart starts again
  --help              show this text
Each option is given once: a second one is refused, rather than one of them taken.

An output file is written beside its place and renamed onto it only when all of it is
written, so a failure leaves the file as it was. A FIFO or a character device (a pipe, a
terminal, /dev/null) is written directly; a folder, a socket, a card, log, track or
notes given, or one file for two outputs is refused before anything is read.

Warnings in a row, the weightiest first: "off the curve" (the point lies over 3 sigma
off the curve of the others: left out of it, and a line under the table says by how
much and what to check), "legs disagree" (four legs or more whose
chi-square reading errors alone leave in under 1% of points: no correction, and a line
under the table says by how much and how seldom; with four legs, each combination of
three under the point's line), "leg N suspect" (the point is reduced from the other legs:
of five or more, the one leg whose leaving out brings the others to agree; of four, which
can show that they disagree but not which leg is wrong, only the leg that throws every
combination holding it to a correction no indicator has, or whose own reading alone stands
apart), "N of 4 solved", "no fit" (the legs fit no one wind), "implausible" (no
instrument errs that much), "flat tips" (weak geometry), "leg N altitude", "leg N
temperature" or "leg N airspeed" (a leg over 500 ft, 10 F or 10 kt from the median of
the point's legs: mistyped?), "close tracks" (weak geometry), "strong wind", "solver
error" (a blank row, a line under the table says why), and last "mixed speed" (no
fault: a log's point of legs up to 10 kt apart). Points whose legs disagree, do not fit,
are implausible, fail or lie off the curve are left out of the curve.

The airframe over months (--trend): the flights given, a file a flight (logs, and cards
whose "# date:" says when they were flown), grouped by the airframe each names (a Garmin
log's registration, aircraft_ident, else its system_id; a card's "# airframe:" line;
--airframe for those that name none; one group where nothing says), and by configuration.
For each, the curve's shape from all its points (by the error budget, the probe's and the
altimeter's errors each flight's own), then each flight's c at the reference speed
(--reference, else the middle of the points' range to the whole knot), its points' mean
carried there along the curve, with its one sigma. In date order these are held to a
chart that knows their sigmas: each flight's innovation, its c less the weighted mean of
those before it over their joint sigma (standard normal while nothing changes), held to
4 sigma, feeds a two-sided CUSUM (slack 0.75, limit 6); past its limit, the step or the
drift that the run's flights fit best is named, with the first flight it points at. A
run of 100 charted flights gives a false alarm once in some 230, of 300 in 70; a step of
1 kt at a log point's 0.3 kt is seen within 4 flights, a drift of 0.3 kt a month at 8
charted flights a month within 21. --since DATE, or AIRFRAME=DATE (given once for each),
or a card's "# maintenance: WHAT" line (work done before its flight), marks work on the
pitot-static system: the chart starts again with the first flight on or after it, and
the line compares the level before with the level after. Standard output gives a line
each ("N123AB: steady, c at 100 KIAS -2.8 +/- 0.2 kt over 41 flights", or where it moved,
by how much, from when and what to check); the CSV of --trend a row a flight with points,
    airframe,date,file,config,points,c_ref,c_ref_sigma,alarm
(c_ref in kt, in full; alarm at the flight where the chart signalled, its kind and the
first flight it points at, step or drift from DATE, that flight's file in parentheses, or
off by N sigma at one flight far off alone); --trend-plot
the chart, a panel an airframe (a page of them, those that moved first): c at the
reference with its sigma over the dates, each run's level and what moved, and under it the
CUSUM with its limits. --csv, --plot, --legs, --legs-plot, --table, --report, --title,
--paper and --limit-range are of one calibration and refused with --trend; a flight with
speed points and no date is refused.

Exit status: 0 on success; 1 when the logs and tracks given hold no speed point (their
legs are listed and the outputs written all the same), or when an output file or
standard output cannot be written; 2 on bad options, more than 8 configurations, or a
card, log, track or notes that cannot be read, with nothing written: of several files,
each that fails is named in its lines (the first 20 of them), and a last line says that
nothing is written, not even of the files that read.
)";

}  // namespace vestrel
