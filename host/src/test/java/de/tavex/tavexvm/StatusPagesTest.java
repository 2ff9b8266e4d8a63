package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * Status pages and the sensor warning through the buttons, in virtual time:
 * every system, solar and heating function type the lists offer is created,
 * saved, its status page opened and the values drawn on its "Status",
 * "Anzeige", "Phase" and "Restzeit" rows read, then it is deleted; a heating
 * circuit is saved through its sensor warnings, each naming a function, and
 * the same warnings come on a second save; a heat meter's "Jahr" on its
 * status page does not open an edit.
 */
class StatusPagesTest {

    /** The texts a status row may show beside its label, from the shared status list. */
    static final Set<String> STATUS_TEXTS = Set.of("Frei", "Unbekannt", "Hand Aus", "Hand Min.", "Hand Max.",
            "Hand Ein", "Deaktiviert", "OK", "Fehler", "Inaktiv", "Aktiv", "Timer", "Sommer aus", "Urlaub", "Spmax",
            "Frostschutz", "Nachlauf", "Verzögerung", "Laufzeit", "Pausenzeit", "Überwachung", "Desinfektion",
            "Sys.kühl.", "Koll.kühl.", "Sp.kühlung", "Befüllung", "Detektion", "Aus", "Mindestl.", "Kesselsch.",
            "BAS aus", "Autojust.");

    public static final class Scenario {
        static MenuButtons m;

        /** The value drawn on the row with the label: a row draws its value, then its label. */
        static String valueBeside(List<String> texts, String label) {
            int i = texts.lastIndexOf(label);
            if (i < 0) return null;
            return i > 0 ? texts.get(i - 1) : "";
        }

        /**
         * Creates each type the list offers, one after another: saved by back and yes, its
         * status page read, then deleted. Prints one line per type.
         */
        static int eachType(String tag, String list) throws InterruptedException {
            int created = 0;
            Set<String> seen = new java.util.HashSet<>();
            String family = list.substring(0, list.indexOf('_') + 1);
            for (int i = 1; i < 20; i++) {
                m.press(MenuButtons.HOME);
                m.jump(list);
                List<MenuButtons.Row> rows = m.rows();
                if (i >= rows.size() || rows.get(i).text().equals("zurück")) break;
                m.select(i);
                m.press(OK);
                String settings = m.menu();
                // Refused here (no free relay, no collector or store for it), or a type already seen.
                if (!settings.startsWith(family) || settings.equals(list) || !seen.add(settings.replaceAll("Wf\\d+", "Wf"))) {
                    continue;
                }
                m.press(BACK);
                boolean asked = m.shown("ConfirmSave");
                m.answer(true);
                String status = "Status_" + settings;
                m.jump(status);
                boolean shown = m.menu().equals(status);
                m.step(5_000_000L);
                StringBuilder line = new StringBuilder(tag + " " + settings + " " + asked + " " + shown);
                // Every row of the page once on the screen: walk it down.
                List<String> texts = new ArrayList<>(m.screen());
                for (int k = 0; k < 30; k++) {
                    m.press(MenuButtons.DOWN);
                    texts.addAll(m.screen());
                }
                for (String label : new String[] {"Status", "Anzeige", "Phase", "Restzeit"}) {
                    String v = valueBeside(texts, label);
                    if (v != null) line.append(" ").append(label).append("=").append(v);
                }
                m.jump(settings);
                // A function whose menu offers no delete stays.
                String deleted = "none";
                if (m.select("Löschen")) {
                    m.press(OK);
                    m.answer(true);
                    deleted = String.valueOf(!m.menu().equals(settings));
                }
                System.out.println(line + " deleted=" + deleted);
                created++;
            }
            return created;
        }

        /** "Speichern" on the new object's menu and every warning ignored; the warnings' function rows. */
        static List<String> saveThroughWarnings() throws InterruptedException {
            List<String> names = new ArrayList<>();
            if (!m.select("Speichern")) throw new IllegalStateException("no Speichern in " + m.menu());
            m.press(OK);
            for (int i = 0; i < 20 && m.shown("WarnungNichtKonfigurierteSensorRef"); i++) {
                List<String> texts = m.screen();
                // Title, "Sensor fehlt:", the function, "Auswählen", "Ignorieren".
                int at = texts.indexOf("Sensor fehlt:");
                names.add(at >= 0 && at + 1 < texts.size() ? texts.get(at + 1) : "?");
                if (!m.select("Ignorieren")) throw new IllegalStateException("no Ignorieren");
                m.press(OK);
            }
            return names;
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            m = MenuButtons.start(dir);
            m.setLevel(MenuButtons.OPERATOR);
            m.recordTexts();

            // A heating circuit saved through its sensor warnings, twice: answered no, then yes.
            m.jump("Heizung_Heizkreise");
            m.open("Neue Funktion");
            String circuit = m.menu();
            List<String> first = saveThroughWarnings();
            boolean asked = m.shown("ConfirmSave");
            m.answer(false);
            System.out.println("CIRCUIT1 " + circuit + " " + asked + " " + m.get("Heizung_Heizkreis1_Type") + " "
                    + String.join("|", first));
            m.jump("Heizung_Heizkreise");
            m.open("Neue Funktion");
            List<String> second = saveThroughWarnings();
            asked = m.shown("ConfirmSave");
            m.answer(true);
            System.out.println("CIRCUIT2 " + m.menu() + " " + asked + " " + m.get("Heizung_Heizkreis1_NeueFunktion")
                    + " " + String.join("|", second));
            m.jump(circuit);
            m.open("Löschen");
            m.answer(true);
            System.out.println("CIRCUITGONE " + m.get("Heizung_Heizkreis1_Type"));

            // A heat meter: its year's total on the status page is shown, not edited.
            m.jump("Wmz_NeueWahlfunktion");
            m.select(1);
            m.press(OK);
            String meter = m.menu();
            List<String> meterWarnings = saveThroughWarnings();
            m.answer(true);
            System.out.println("METER " + meter + " " + meterWarnings.size() + " " + String.join("|", meterWarnings));
            m.jump("Status_Wmz1");
            int before = m.get("Wmz1_WertJahr_Wh");
            boolean onRow = m.select("Jahr");
            m.press(OK);
            String after = m.menu();
            m.press(UP);
            m.press(OK);
            m.step(6_000_000L);
            System.out.println("JAHR " + onRow + " " + after + " " + m.menu() + " " + before + " "
                    + m.get("Wmz1_WertJahr_Wh"));
            m.d.writePng(dir.resolve("status_wmz.png"), 2);
            m.jump("Wmz1");
            m.open("Löschen");
            m.answer(true);

            int anlage = eachType("ANLAGE", "Anlage_NeueWahlfunktion");
            int solar = eachType("SOLAR", "Solar_NeueWahlfunktion");
            int heizung = eachType("HEIZUNG", "Heizung_NeueWahlfunktion");
            System.out.println("TYPES " + anlage + " " + solar + " " + heizung);
        }
    }

    static final Pattern ROW =
            Pattern.compile("(Status|Anzeige|Phase|Restzeit)=(.*?)(?= (?:Status|Anzeige|Phase|Restzeit|deleted)=|$)");

    static String out;
    static Path dir;

    @BeforeAll
    static void runScenario() throws Exception {
        dir = Files.createTempDirectory("status-pages");
        out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
    }

    private static List<String> lines(String tag) {
        List<String> l = new ArrayList<>();
        for (String s : out.split("\n")) if (s.startsWith(tag + " ")) l.add(s.substring(tag.length() + 1));
        return l;
    }

    /** Each type's page: saved when asked, shown, and every status row with a value of the status list. */
    private static void assertStatusRows(String tag, int atLeast, boolean allFour) {
        List<String> types = lines(tag);
        assertTrue(types.size() >= atLeast, out);
        for (String t : types) {
            String[] f = t.split(" ");
            assertEquals("true", f[1], t + "\n" + out);
            assertEquals("true", f[2], t);
            int rows = 0;
            Matcher v = ROW.matcher(t);
            while (v.find()) {
                String label = v.group(1);
                String value = v.group(2);
                rows++;
                if (label.equals("Restzeit")) assertTrue(value.matches("\\d+ (s|min)|\\d+:\\d\\d"), t);
                else if (label.equals("Phase")) assertTrue(!value.isEmpty() && !value.equals("Phase"), t);
                else assertTrue(STATUS_TEXTS.contains(value), t);
            }
            assertTrue(rows >= (allFour ? 4 : 1), t);
            assertFalse(t.endsWith(" deleted=false"), t + "\n" + out);
        }
    }

    @Test
    void everySystemFunctionTypeDrawsItsStatusDisplayPhaseAndTimeLeft() {
        assertEquals("11", line("TYPES").split(" ")[0], out);
        assertStatusRows("ANLAGE", 11, true);
    }

    @Test
    void everySolarAndHeatingFunctionTypeDrawsItsStatusRows() {
        assertStatusRows("SOLAR", 9, false);
        assertStatusRows("HEIZUNG", 4, false);
    }

    @Test
    void aHeatingCircuitIsSavedThroughWarningsThatEachNameAFunction() {
        String[] first = line("CIRCUIT1").split(" ", 4);
        assertEquals("Heizung_Heizkreis1 true 0", first[0] + " " + first[1] + " " + first[2], out);
        String[] second = line("CIRCUIT2").split(" ", 4);
        assertEquals("Heizung_Heizkreise true 0", second[0] + " " + second[1] + " " + second[2], out);
        List<String> names = List.of(first[3].split("\\|"));
        assertFalse(names.isEmpty(), out);
        assertEquals("Vorlauf HK 1", names.get(0), out);
        for (String n : names) {
            assertFalse(n.equals("Frei") || n.equals("?") || n.matches("[0-9A-F]{8}"), out);
        }
        // The same warnings on every save.
        assertEquals(first[3], second[3], out);
        assertEquals("0", line("CIRCUITGONE"), out);
    }

    @Test
    void aHeatMetersYearOnItsStatusPageIsNotEditable() {
        String[] meter = line("METER").split(" ", 3);
        assertEquals("Wmz1", meter[0], out);
        assertTrue(Integer.parseInt(meter[1]) >= 2, out);
        for (String n : meter[2].split("\\|")) assertFalse(n.equals("Frei") || n.matches("[0-9A-F]{8}"), out);
        // OK on "Jahr" stays on the page; up and OK change nothing.
        assertEquals("true Status_Wmz1 Status_Wmz1 0 0", line("JAHR"), out);
    }

    private static String line(String label) {
        return MenuButtons.line(out, label);
    }
}
