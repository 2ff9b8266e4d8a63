package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.OK;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import de.tavex.tavexvm.bus.BusDevices;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Rtc;

import java.nio.file.Files;
import java.nio.file.Path;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Every function type set up as an installer does it, in one controller run
 * in virtual time: created from its family's list of new functions with the
 * installer's code entered, each sensor and relay chosen from the lists the
 * panel shows (switch, remote-adjuster, pulse and pressure inputs set up
 * through "Sensorkonfig." of that list), options set by their edits, saved;
 * then the inputs meet its switch-on condition and the relay it was given acts
 * on the host's outputs while its status page shows it working; the status
 * page of a system or solar function shows a reading for each input it reads
 * and each output it drives, and none other, each printing what the host's
 * input gives and how its output runs. Each row deletes its function by its
 * "Löschen" and puts the inputs back before the next, so rows do not meet.
 */
class FunctionSetUpByButtonsTest {
    /** What a row does at the panel; "" when every choice took, else what went wrong, "; "-joined. */
    interface SetUp {
        String apply(MenuButtons m) throws InterruptedException;
    }

    /**
     * One function type: its family's list of new functions and the row that creates it (a second value, or
     * the text of the row), the choices made at the panel, the inputs that meet its switch-on condition, the
     * seconds they run, the host outputs of which one must switch on (R1 .. R5 are outputs 0 .. 4), a pattern
     * the status page's rows must match, and, for a type that cannot act here, why.
     */
    record Case(String name, String list, String type, SetUp setUp, List<String> before, List<String> inputs,
            int seconds, int[] outputs, boolean stops, String page, String why, List<String> readings) {
        /** The same row for a type whose action is to switch its outputs off: they must end the run off. */
        Case stopping() {
            return new Case(name, list, type, setUp, before, inputs, seconds, outputs, true, page, why, readings);
        }

        /**
         * The same row whose inputs first run as given, which must leave its outputs as they were (off, or on
         * for a row that stops them), so the action follows the inputs that change.
         */
        Case after(String... first) {
            return new Case(name, list, type, setUp, List.of(first), inputs, seconds, outputs, stops, page, why,
                    readings);
        }

        /** The same row for a type that cannot act here yet, and why. */
        Case because(String reason) {
            return new Case(name, list, type, setUp, before, inputs, seconds, outputs, stops, page, reason, readings);
        }

        /**
         * The same row with the readings its status page shows, each "row text=source": a host input (S3, S13,
         * S16, S19) or a relay's host output (R1 .. R5); a function of the system or solar family shows these
         * and no other reading.
         */
        Case reads(String... rows) {
            return new Case(name, list, type, setUp, before, inputs, seconds, outputs, stops, page, why, List.of(rows));
        }

        @Override
        public String toString() {
            return name;
        }
    }

    static Case row(String name, String list, String type, SetUp setUp, List<String> inputs, int seconds,
            int[] outputs, String page) {
        return new Case(name, list, type, setUp, List.of(), inputs, seconds, outputs, false, page, null, List.of());
    }

    /** The inputs between rows: every temperature input at 20 °C, no pulses, no irradiation, switches open. */
    static final List<String> REST = List.of("S1 pt1000 20", "S2 pt1000 20", "S3 pt1000 20", "S4 pt1000 20",
            "S5 switch open", "S6 pt1000 20", "S7 pt1000 20", "S8 switch open", "S13 pulses 0 1", "S16 irradiation 0");

    static final String ANLAGE = "Anlage_NeueWahlfunktion";
    static final String SOLAR = "Solar_NeueWahlfunktion";
    static final String HEIZUNG = "Heizung_NeueWahlfunktion";
    static final String WMZ = "Wmz_NeueWahlfunktion";
    static final String KREIS = "Heizung_Heizkreise";
    static final String ACTIVE = "(^|; )Status=Aktiv(;|$)";

    static String all(String... faults) {
        return String.join("; ", Arrays.stream(faults).filter(f -> !f.isEmpty()).toList());
    }

    static int[] out(int... outputs) {
        return outputs;
    }

    /** Sunshine on the irradiation sensor S16, of the class (E) the controller's input is set to from the factory. */
    static final String IRRADIATION = "S16 irradiation 800 E";

    /** The solar loading a hot collector over a cool store starts (collector S1, store S2, pump R1). */
    static final List<String> LOADING = List.of("S1 pt1000 70", "S2 pt1000 30");

    /** A collector no warmer than its store: no loading. */
    static final String[] COOL = {"S1 pt1000 20", "S2 pt1000 30"};

    static List<String> with(List<String> base, String... more) {
        List<String> l = new ArrayList<>(base);
        l.addAll(List.of(more));
        return l;
    }

    static final List<Case> CASES = List.of(
            // System functions: the relay each drives moved to R4 (output 3), a second one to R5 (output 4).
            row("Boilerladung", ANLAGE, "Anlage_NeueWfTypeBoilerladung_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseSensor("Sensor 2", 4), m.chooseRelay("Relais 1", 4)),
                    List.of("S3 pt1000 30", "S4 pt1000 30"), 60, out(3), ACTIVE).after("S3 pt1000 65", "S4 pt1000 65")
                    .reads("Sensor 1=S3", "Sensor 2=S4", "Relais 1=R4"),
            row("Fehlerrelais", ANLAGE, "Anlage_NeueWfTypeFehlerrelais_Name", m -> m.chooseRelay("Relais 1", 4),
                    List.of("S1 open"), 90, out(3), ACTIVE).after("S1 pt1000 20")
                    .reads("Relais 1=R4"),
            row("Feststoffkessel", ANLAGE, "Anlage_NeueWfTypeFeststoffkessel_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseSensor("Sensor 2", 4), m.chooseRelay("Relais 1", 4)),
                    List.of("S3 pt1000 80", "S4 pt1000 40"), 60, out(3), ACTIVE).after("S3 pt1000 40", "S4 pt1000 40")
                    .reads("Sensor 1=S3", "Sensor 2=S4", "Relais 1=R4"),
            row("Funktionsblock", ANLAGE, "Anlage_NeueWfTypeFunktionsblock_Name",
                    m -> all(m.setRow("Thermostat 1", 1), m.chooseSensor("Sensor 1", 3), m.chooseRelay("Relais 1", 4)),
                    List.of("S3 pt1000 39"), 60, out(3), ACTIVE).after("S3 pt1000 50")
                    .reads("Sensor 1=S3", "Relais 1=R4"),
            row("Mischer", ANLAGE, "Anlage_NeueWfTypeMischer_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseRelay("Relais 1", 4), m.chooseRelay("Relais 2", 5)),
                    List.of("S3 pt1000 40"), 60, out(3, 4), ACTIVE)
                    .reads("Sensor 1=S3", "Relais 1=R4", "Relais 2=R5"),
            row("Parallelrelais", ANLAGE, "Anlage_NeueWfTypeParallelrelais_Name",
                    m -> all(m.chooseReference("Bezugsrelais 1", 1), m.chooseRelay("Relais 1", 4)),
                    LOADING, 90, out(3), ACTIVE).after(COOL)
                    .reads("Relais 1=R4", "Bezugsrelais 1=R1"),
            row("RL-Beimischung", ANLAGE, "Anlage_NeueWfTypeRLBeimischung_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseSensor("Sensor 2", 4), m.chooseSensor("Sensor 3", 6),
                            m.chooseRelay("Relais 1", 4), m.chooseRelay("Relais 2", 5)),
                    List.of("S3 pt1000 70", "S4 pt1000 40", "S6 pt1000 45"), 60, out(3, 4), "Phase=Autojust\\.")
                    .reads("Sensor 1=S3", "Sensor 2=S4", "Sensor 3=S6", "Relais 1=R4", "Relais 2=R5"),
            row("RL-Anhebung", ANLAGE, "Anlage_NeueWfTypeRuecklaufanhebung_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseSensor("Sensor 2", 4), m.chooseRelay("Relais 1", 4)),
                    List.of("S3 pt1000 60", "S4 pt1000 30"), 60, out(3), ACTIVE).after("S3 pt1000 30", "S4 pt1000 30")
                    .reads("Sensor 1=S3", "Sensor 2=S4", "Relais 1=R4"),
            // The irradiation switch reads the controller's irradiation sensor S16, which it chooses itself.
            row("Strahlungsschalter", ANLAGE, "Anlage_NeueWfTypeStrahlungsschalter_Name",
                    m -> m.chooseRelay("Relais 1", 4),
                    List.of(IRRADIATION), 240, out(3), ACTIVE).after("S16 irradiation 0")
                    .reads("Relais 1=R4", "Strahlung=S16"),
            row("Vol.stromüberw.", ANLAGE, "Anlage_NeueWfTypeVolumenstromueberwachung_Name",
                    m -> all(m.chooseSensor("Vol.str.sensor", 13), m.chooseReference("Bezugsrelais 1", 1)),
                    LOADING, 120, out(0), "(^|; )Status=Fehler(;|$)")
                    .reads("Vol.str.sensor=S13", "Bezugsrelais 1=R1"),
            row("Wärmeaustausch", ANLAGE, "Anlage_NeueWfTypeWaermeaustausch_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseSensor("Sensor 2", 4), m.chooseRelay("Relais 1", 4)),
                    List.of("S3 pt1000 60", "S4 pt1000 30"), 60, out(3), ACTIVE).after("S3 pt1000 30", "S4 pt1000 30")
                    .reads("Sensor 1=S3", "Sensor 2=S4", "Relais 1=R4"),

            // Solar functions of the solar system 10101 (collector S1, store S2, pump R1).
            row("Röhrenkollektor", SOLAR, "Solar_NeueWfType1_Name", m -> "",
                    List.of("S1 pt1000 20", "S2 pt1000 30"), 1900, out(0), ACTIVE),
            row("Bypass", SOLAR, "Solar_NeueWfType2_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseRelay("Relais 1", 4)),
                    with(LOADING, "S3 pt1000 32"), 90, out(3), "Anzeige=").after(COOL)
                    .reads("Sensor 1=S3", "Relais 1=R4"),
            row("KT-Bypass", SOLAR, "Solar_NeueWfType3_Name", m -> m.chooseSensor("Einstr.-Sensor", 16),
                    List.of(IRRADIATION), 240, out(0), "Verzögerung=0 s")
                    .after("S1 pt1000 20", "S2 pt1000 30", "S16 irradiation 0")
                    .reads("Strahlung=S16"),
            row("Zieltemperatur", SOLAR, "Solar_NeueWfType4_Name", m -> m.chooseSensor("Sensor 1", 3),
                    List.of("S1 pt1000 54", "S2 pt1000 40", "S3 pt1000 69"), 90, out(0), "dT Ziel=[1-9]")
                    .reads("Sensor 1=S3"),
            row("Frostschutz", SOLAR, "Solar_NeueWfType5_Name", m -> "",
                    List.of("S1 pt1000 3", "S2 pt1000 30"), 90, out(0), "Dauer \\(s\\)=[1-9]")
                    .after("S1 pt1000 10", "S2 pt1000 30"),
            row("NH-Unterdrückung", SOLAR, "Solar_NeueWfType6_Name", m -> m.chooseRelay("Relais 1", 4),
                    LOADING, 90, out(3), ACTIVE).after(COOL)
                    .reads("Relais 1=R4"),
            row("Parallelrelais solar", SOLAR, "Solar_NeueWfType7_Name", m -> m.chooseRelay("Relais 1", 4),
                    LOADING, 90, out(3), ACTIVE).after(COOL)
                    .reads("Relais 1=R4"),
            row("Bereitschaft", SOLAR, "Solar_NeueWfType8_Name",
                    m -> all(m.setRow("Vorrang Speicher 1", 1), m.setRow("Speicherkühlung", 1)),
                    List.of("S1 pt1000 20", "S2 pt1000 70"), 90, out(0), "Phase=Sp\\.kühlung")
                    .after("S1 pt1000 20", "S2 pt1000 50"),
            row("Ext. WT", SOLAR, "Solar_NeueWfType9_Name",
                    m -> all(m.setRow("Zieltemperatur", 1), m.chooseSensor("Sensor 1", 3), m.chooseSensor("Sensor 2", 4),
                            m.chooseRelay("Relais 1", 5)),
                    with(LOADING, "S3 pt1000 65", "S4 pt1000 30"), 120, out(4), "Anzeige=")
                    .after("S1 pt1000 20", "S2 pt1000 30", "S3 pt1000 20", "S4 pt1000 30")
                    .reads("Sensor 1=S3", "Relais 1=R5"),
            row("Drainback", SOLAR, "Solar_NeueWfType10_Name", m -> "", LOADING, 120, out(0), "Phase=Befüllung"),
            row("Zwillingspumpe", SOLAR, "Solar_NeueWfType11_Name",
                    m -> all(m.chooseReference("Bezugsaktor", 1), m.chooseRelay("Relais 1", 4),
                            m.setRow("Vol.stromüberw.", 1),
                            m.configureSensor("Vol.str.sensor", 13)),
                    with(LOADING, "S13 pulses 0 1"), 480, out(3), "(^|; )Status=Fehler(;|$)")
                    .reads("Relais 1=R4", "Vol.str.sensor=S13"),
            row("Überwärmeabf.", SOLAR, "Solar_NeueWfType12_Name", m -> m.chooseRelay("Relais 1", 4),
                    List.of("S1 pt1000 115", "S2 pt1000 30"), 90, out(3), ACTIVE).after(LOADING.toArray(String[]::new))
                    .reads("Relais 1=R4"),
            row("Vol.stromüberw. solar", SOLAR, "Solar_NeueWfType13_Name",
                    m -> all(m.configureSensor("Vol.str.sensor", 13), m.chooseReference("Bezugsrelais 1", 1)),
                    LOADING, 150, out(0), "(^|; )Status=Fehler(;|$)")
                    .reads("Vol.str.sensor=S13"),
            row("Drucküberw.", SOLAR, "Solar_NeueWfType14_Name",
                    m -> all(m.setRow("Überdruck", 1), m.setRow("Überdr. Stopp", 1),
                            m.configureSensor("Sensor 1", 19)),
                    with(LOADING, "S19 rpd 40 6.0"), 90, out(0), ACTIVE).stopping()
                    .after(LOADING.toArray(String[]::new))
                    .reads("Sensor 1=S19"),

            // Heating optional functions.
            row("BW-Vorerwärmung", HEIZUNG, "Heizung_NeueWfTypeBwVorerwaermung_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseSensor("Durchflusssensor", 13),
                            m.chooseRelay("Relais 1", 4)),
                    List.of("S3 pt1000 30", "S13 pulses 600 1"), 90, out(3), ACTIVE)
                    .after("S3 pt1000 30", "S13 pulses 0 1"),
            row("Th. BW-Erwärmung", HEIZUNG, "Heizung_NeueWfTypeThBwErwaermung_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseRelay("Nachheizrelais", 4)),
                    List.of("S3 pt1000 30"), 60, out(3), ACTIVE).after("S3 pt1000 50"),
            row("Th. Desinfektion", HEIZUNG, "Heizung_NeueWfTypeThDesinfektion_Name",
                    m -> all(oneHour(m, "Überw.zeit"), m.chooseSensor("Sensor 1", 3), m.chooseRelay("Nachheizrelais", 4)),
                    List.of("S3 pt1000 30"), 3700, out(3), ACTIVE),
            row("Zirkulation", HEIZUNG, "Heizung_NeueWfTypeZirkulation_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseRelay("Relais 1", 4)),
                    List.of("S3 pt1000 30"), 60, out(3), ACTIVE).after("S3 pt1000 50"),

            // Heat meters: flow and return temperature with a fixed flow, with the flow of a pulse input, and
            // the pulse counter.
            row("Wärmemenge", WMZ, "Wmz_NeuerWmzTypeWmz_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseSensor("Sensor 2", 4), m.setRow("Bezugsrelais", 1),
                            m.chooseReference("Bezugsrelais 1", 1)),
                    with(LOADING, "S3 pt1000 60", "S4 pt1000 40"), 600, out(), "Leistung=[1-9]"),
            row("Wärmemenge IMP1", WMZ, "Wmz_NeuerWmzTypeWmz_Name",
                    m -> all(m.chooseSensor("Sensor 1", 3), m.chooseSensor("Sensor 2", 4),
                            m.setRow("Vol.str.sensor", 1), m.configureSensor("Sensor 3", 13)),
                    List.of("S3 pt1000 60", "S4 pt1000 40", "S13 pulses 600 1"), 600, out(), "Leistung=[1-9]"),
            row("Impulszähler", WMZ, "Wmz_NeuerWmzTypeImpulszaehler_Name", m -> m.chooseSensor("Sensor 1", 13),
                    List.of("S13 pulses 3600 1"), 600, out(), "Zähler=[1-9]"),

            // Heating circuits ("Neue Funktion" in the list of circuits; pump R2, mixer R3 and R4 given at
            // creation), flow sensor S3 and outdoor sensor S4, each with one of its switch or sensor inputs.
            row("Heizkreis Kühlung per Schalter", KREIS, "",
                    m -> all(circuit(m), m.setRow("System", 1), enter(m, "Kühlsystem"),
                            m.setRow("Modus", 1), m.configureSensor("Sensor 1", 5), m.chooseRelay("Relais 1", 5),
                            back(m)),
                    List.of("S5 switch closed"), 90, out(4), ACTIVE).after("S3 pt1000 20", "S4 pt1000 20", "S5 switch open"),
            row("Heizkreis Taupunktschalter", KREIS, "",
                    m -> all(circuit(m), m.setRow("System", 1), enter(m, "Kühlsystem"),
                            m.setRow("Taupunkt Modus", 1), m.configureSensor("Schalter", 8),
                            m.chooseRelay("Taupunkt Relais 1", 5), back(m)),
                    List.of("S8 switch closed"), 90, out(4), "Zustand=Deaktiviert")
                    .after("S3 pt1000 20", "S4 pt1000 30", "S8 switch open"),
            row("Heizkreis Fernversteller", KREIS, "",
                    m -> all(circuit(m), enter(m, "Fernzugriff"), m.setRow("Fernzugriff", 1),
                            m.setRow("Modus", 1), m.configureSensor("Fernversteller", 6), back(m)),
                    List.of("S6 remote -15"), 90, out(1), "Zustand=FV aus").stopping()
                    .after("S3 pt1000 20", "S4 pt1000 5", "S6 remote 0"),
            row("Heizkreis Raumthermostat", KREIS, "",
                    m -> all(circuit(m), enter(m, "Raumthermostate"), m.setRow("Th. 1 Option", 1),
                            m.setRow("Th. 1 Typ", 1), m.configureSensor("Th. 1 Schalter", 8),
                            m.chooseRelay("Th. 1 Relais 1", 5), back(m)),
                    List.of("S8 switch closed"), 90, out(4), ACTIVE)
                    .after("S3 pt1000 20", "S4 pt1000 5", "S8 switch open"));

    /**
     * A time in days and hours set to one hour by its edit: down on the days (a day is the least it takes there),
     * OK on to the hours, down to one hour, OK and OK again to take it.
     */
    static String oneHour(MenuButtons m, String text) throws InterruptedException {
        String value = m.openRow(text);
        m.press(MenuButtons.DOWN);
        m.press(OK);
        m.press(MenuButtons.DOWN, m.get(value) - 1);
        m.press(OK);
        m.press(OK);
        return m.get(value) == 1 ? "" : text + " holds " + m.get(value) + " h, not 1";
    }

    /** A new circuit's flow sensor S3 and outdoor sensor S4. */
    static String circuit(MenuButtons m) throws InterruptedException {
        return all(m.chooseSensor("Vorlaufsensor", 3), m.chooseSensor("Außensensor", 4));
    }

    /** Into the circuit's sub-menu of the row given. */
    static String enter(MenuButtons m, String text) throws InterruptedException {
        m.openRow(text);
        return "";
    }

    /** Back from a circuit's sub-menu to the circuit. */
    static String back(MenuButtons m) {
        m.press(MenuButtons.BACK);
        return "";
    }

    /** A row of a status page that reads an input or an output: its value names a sensor or relay reading. */
    static final String READING = ".*(Sensor|[Rr]elais)[A-Za-z0-9_]*_(Wert|Zustand|ZustandOderWert)";

    public static final class Scenario {
        static MenuButtons m;
        static List<String> changes;
        /** The reading rows of the last status page read ("text=shown", "; "-joined) and the host outputs then. */
        static String readings = "";

        /** Whether the host output is on now: its last recorded change (none: it never went on). */
        static boolean on(List<String> changes, int output) {
            boolean on = false;
            for (String ch : changes)
                if (ch.startsWith("O" + output + "@")) on = !ch.endsWith("=0");
            return on;
        }

        /** Creates the case's function from its list; the menu it opens ("" when none opened). */
        static String create(Case c) throws InterruptedException {
            m.press(MenuButtons.HOME);
            m.jump(c.list());
            if (c.type().isEmpty()) {
                m.createNew();
                return m.menu().equals(c.list()) ? "" : m.menu();
            }
            if (!m.moveTo(MenuButtons.DOWN, () -> m.selectedSecond() == m.id(c.type()), 30)) return "";
            m.press(OK);
            return m.menu().equals(c.list()) ? "" : m.menu();
        }

        /** The rows of the function's status page as a person reads them. */
        static String page(String menu) throws InterruptedException {
            m.press(MenuButtons.HOME);
            m.jump("Status_" + menu);
            String page = m.menu().equals("Status_" + menu) ? m.readRows() : "no status page " + m.menu();
            readings = readings() + "\t" + outputs();
            m.press(MenuButtons.HOME);
            return page;
        }

        /** The rows of the page shown that read an input or an output, as a person reads them. */
        static String readings() {
            Map<String, String> shown = new HashMap<>();
            for (String line : m.run(MenuWalkProbe::screen).split("\n")) {
                String[] f = line.split("\t", -1);
                if (f.length >= 3) shown.put(f[0], f[2].trim());
            }
            List<String> out = new ArrayList<>();
            for (MenuButtons.Row r : m.rows())
                if (r.value().matches(READING)) out.add(r.text().trim() + "=" + shown.get(String.valueOf(r.index())));
            return String.join("; ", out);
        }

        /** The values of the host outputs 0 .. 4 now (0 off, else the percentage the output is driven at). */
        static String outputs() {
            int[] value = new int[5];
            synchronized (changes) {
                for (String ch : changes) {
                    int o = ch.charAt(1) - '0';
                    if (ch.startsWith("O") && o < 5) value[o] = Integer.parseInt(ch.substring(ch.indexOf('=') + 1));
                }
            }
            return String.join(",", Arrays.stream(value).mapToObj(String::valueOf).toList());
        }

        /** Deletes the function from its own menu; one whose menu has no delete is switched off by its enable row. */
        static void remove(String menu) throws InterruptedException {
            m.press(MenuButtons.HOME);
            m.jump(menu);
            if (m.row("Löschen") != null) {
                m.openRow("Löschen");
                if (m.shown("ConfirmDelete")) m.answer(true);
            } else {
                // No delete: switched off and its relay given back.
                if (m.row("Freigabe") != null) m.setRow("Freigabe", 0);
                if (m.row("Relais 1") != null) m.chooseRelay("Relais 1", 0);
            }
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            Controller.loadLibrary();
            Controller controller = new Controller(HostConfig.defaults().withDataDir(dir));
            // The presses hold the clock at each step, so virtual time passes over empty main-loop passes.
            controller.getPlatform().passOverEmptyPasses();
            // The digital pressure sensor S19 answers on the serial bus.
            BusDevices.install(controller, null);
            m = MenuButtons.start(controller);
            // A summer morning, inside the daily windows the functions have.
            long t0 = LocalDateTime.of(2026, 6, 15, 10, 0).toEpochSecond(ZoneOffset.UTC) - Rtc.EPOCH_2001_UNIX;
            m.r.controller.getComponent(Rtc.class).setTime((int) t0);
            Input input = m.r.controller.getComponent(Input.class);
            changes = ScenarioHost.recordOutputs(m.r.controller.getComponent(Output.class), m.r.platform);
            input.applyScenario(REST);
            m.step(10_000_000L);
            m.press(MenuButtons.HOME);
            m.logInAsInstaller();
            for (Case c : CASES) {
                String menu = create(c);
                if (menu.isEmpty()) {
                    System.out.println("ROW " + c.name() + "\tfalse\t\tnot created from " + c.list());
                    continue;
                }
                String faults = c.setUp().apply(m);
                System.out.println("SETTINGS " + c.name() + "\t" + m.readRows());
                m.save();
                boolean before = true;
                if (!c.before().isEmpty()) {
                    input.applyScenario(c.before());
                    m.step(c.seconds() * 1_000_000L);
                    System.out.println("BEFORE " + c.name() + "\t" + page(menu));
                    synchronized (changes) {
                        for (int o : c.outputs()) before &= on(changes, o) == c.stops();
                    }
                }
                int from;
                synchronized (changes) {
                    from = changes.size();
                }
                long start = m.r.platform.now() / 1_000_000L;
                input.applyScenario(c.inputs());
                m.step(c.seconds() * 1_000_000L);
                boolean acted = c.outputs().length == 0;
                synchronized (changes) {
                    for (String ch : changes.subList(from, changes.size()))
                        for (int o : c.outputs())
                            if (ch.startsWith("O" + o + "@") && !ch.endsWith("=0")) acted = true;
                    if (c.stops()) {
                        acted = true;
                        for (int o : c.outputs()) acted &= !on(changes, o);
                    }
                }
                acted &= before;
                // Already on when the inputs changed (the output follows a relay that ran before).
                String page = page(menu);
                System.out.println("ROW " + c.name() + "\t" + acted + "\t" + page + "\t" + faults + "\t" + menu
                        + " from " + start + "\t" + readings);
                remove(menu);
                input.applyScenario(REST);
                m.step(30_000_000L);
                // The clock ran on: the code again.
                m.press(MenuButtons.HOME);
                m.logInAsInstaller();
            }
            ScenarioHost.printChanges(changes);
            System.out.flush();
            System.exit(0);
        }
    }

    static String out;

    @BeforeAll
    static void runTable() throws Exception {
        Path dir = Files.createTempDirectory("set-up-by-buttons");
        out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
    }

    static Stream<Case> cases() {
        return CASES.stream();
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void aFunctionSetUpByTheButtonsActs(Case c) {
        String line = out.lines().filter(l -> l.startsWith("ROW " + c.name() + "\t")).findFirst().orElse(null);
        assertTrue(line != null, "no row " + c.name() + " in\n" + out);
        String[] f = line.substring(("ROW " + c.name() + "\t").length()).split("\t", -1);
        String shown = String.join(" | ", f);
        if (c.why() != null) assumeTrue(f[0].equals("true") && f.length > 2 && f[2].isEmpty(), c.why() + ": " + shown);
        assertEquals("", f[2], "the panel refused a choice: " + shown);
        assertTrue(f[0].equals("true"), "no output acted: " + shown);
        assertTrue(java.util.regex.Pattern.compile(c.page()).matcher(f[1]).find(), "status page: " + shown);
    }

    static Stream<Case> systemAndSolarCases() {
        return CASES.stream().filter(c -> c.list().equals(ANLAGE) || c.list().equals(SOLAR));
    }

    /** What a host input is set to when the page is read: its kind and figures ("pt1000 65"), the last line wins. */
    static Map<String, String> inputsThen(Case c) {
        Map<String, String> set = new HashMap<>();
        for (List<String> lines : List.of(REST, c.before(), c.inputs()))
            for (String l : lines) set.put(l.substring(0, l.indexOf(' ')), l.substring(l.indexOf(' ') + 1));
        return set;
    }

    /** Why the row's text does not print the host's input or output (or ""): the source names which. */
    static String mismatch(String source, String shown, Map<String, String> inputs, String outputs) {
        if (source.startsWith("R")) {
            // A switching relay reads on or off, a speed-controlled one the percentage its output runs at.
            int value = Integer.parseInt(outputs.split(",")[Integer.parseInt(source.substring(1)) - 1]);
            boolean right = shown.equals(value > 0 ? "Ein" : "Aus")
                    || (shown.matches("\\d+%") && Math.abs(Integer.parseInt(shown.replace("%", "")) - value) <= 1);
            return right ? "" : "reads " + shown + " while " + source + " runs at " + value + " %";
        }
        String[] in = inputs.get(source).split(" ");
        String number = "(-?\\d+(?:\\.\\d+)?)";
        String unit;
        double want;
        double within;
        switch (in[0]) {
            case "pt1000" -> { unit = " °C"; want = Double.parseDouble(in[1]); within = 1.0; }
            case "pulses" -> { unit = " l/h"; want = Double.parseDouble(in[1]); within = 2 + want * 0.05; }
            case "irradiation" -> { unit = " W/m²"; want = Double.parseDouble(in[1]); within = 5 + want * 0.02; }
            case "rpd" -> { unit = " bar"; want = Double.parseDouble(in[2]); within = 0.1; }
            default -> { return "no reading known of " + source + " " + inputs.get(source); }
        }
        java.util.regex.Matcher mt = java.util.regex.Pattern.compile(number + java.util.regex.Pattern.quote(unit)).matcher(shown);
        if (!mt.matches()) return "reads " + shown + " where " + source + " gives " + want + unit;
        double got = Double.parseDouble(mt.group(1));
        return Math.abs(got - want) <= within ? "" : "reads " + shown + " where " + source + " gives " + want + unit;
    }

    /**
     * The status page of every system and solar function shows a reading for each input it reads and each
     * output it drives, and no other: each row prints what the host's input gives or its output does (a
     * temperature, a flow, an irradiation or a pressure in its unit, a relay on or off or at its speed), so a
     * row that reads another input, one the function does not use, or one that prints nothing ("---") fails.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("systemAndSolarCases")
    void itsStatusPageReadsTheInputsAndOutputsItUses(Case c) {
        String line = out.lines().filter(l -> l.startsWith("ROW " + c.name() + "\t")).findFirst().orElse(null);
        assertTrue(line != null, "no row " + c.name() + " in\n" + out);
        String[] f = line.substring(("ROW " + c.name() + "\t").length()).split("\t", -1);
        if (c.why() != null) assumeTrue(f.length > 5, c.why() + ": " + line);
        assertEquals(6, f.length, "no status page read: " + line);
        Map<String, String> shown = new java.util.LinkedHashMap<>();
        for (String r : f[4].split("; "))
            if (!r.isEmpty()) shown.put(r.substring(0, r.indexOf('=')), r.substring(r.indexOf('=') + 1));
        Map<String, String> want = new java.util.LinkedHashMap<>();
        for (String r : c.readings()) want.put(r.substring(0, r.indexOf('=')), r.substring(r.indexOf('=') + 1));
        assertEquals(want.keySet(), shown.keySet(), "the readings of the status page: " + f[4] + " | " + f[1]);
        Map<String, String> inputs = inputsThen(c);
        List<String> wrong = new ArrayList<>();
        for (Map.Entry<String, String> e : want.entrySet()) {
            String why = mismatch(e.getValue(), shown.get(e.getKey()), inputs, f[5]);
            if (!why.isEmpty()) wrong.add(e.getKey() + " " + why);
        }
        assertEquals(List.of(), wrong, "status page " + f[4] + ", outputs " + f[5]);
    }
}
