package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static de.tavex.tavexvm.MenuButtons.line;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The solar settings a person sees and sets at the panel, in one controller run in virtual time, the
 * installer's code entered. The collector's emergency shut-down: "Solar > Grundeinstellungen > Kollektor 1"
 * shows the option and, while it is on, the emergency temperature, each under a text of the language chosen;
 * the temperature is raised by its edit and the row goes when the option is switched off. Every solar function
 * kept in records of its own: created from "Neue Funktion" (no "Löschen" while it is new), switched off and
 * saved, opened from "Wahlfunktionen", deleted by its "Löschen", after which its record is back at the
 * defaults and "Neue Funktion" offers the type again, and created again by the buttons.
 */
class SolarPanelButtonsTest {
    /**
     * A solar function type kept in records of its own: its type number, its record (which names its own menu),
     * and a setting of the record: its row, its field, a value set at the panel and its default.
     */
    record Type(String name, int type, String record, String row, String field, int set, int initial) {
        @Override
        public String toString() {
            return name;
        }
    }

    static Type type(String name, int type, String record) {
        return new Type(name, type, record, "Freigabe", "Aktiviert_Modus", 0, 1);
    }

    static final List<Type> TYPES = List.of(type("Röhrenkollektor", 1, "Solar_Wf1_Roehrenkollektor"),
            type("Bypass", 2, "Solar_Wf1_Bypass"), type("KT-Bypass", 3, "Solar_Wf1_KtBypass"),
            type("Zieltemperatur", 4, "Solar_Wf1_Zieltemperatur"), type("Frostschutz", 5, "Solar_Wf1_Frostschutz"),
            type("Bereitschaft", 8, "Solar_Wf1_Bereitschaft"),
            new Type("Ext. WT", 9, "Solar_Wf1_ExtWT", "Nachlaufzeit", "Nachlaufzeit", 5, 2),
            type("Drainback", 10, "Solar_Wf1_DrainBack"));

    /** The option's and the temperature's texts in German, English, French, Spanish, Italian, Finnish, Dutch. */
    static final String[][] EMERGENCY_TEXTS = {{"Notabschaltung", "T Notabsch."}, {"Emergency stop", "T emergency"},
        {"Arrêt d'urgence", "T urgence"}, {"Paro de emerg.", "T emergencia"}, {"Arresto emerg.", "T emergenza"},
        {"Hätäseis", "T hätäseis"}, {"Noodstop", "T noodstop"}};

    public static final class Scenario {
        static MenuButtons m;

        static String key(Type t) {
            return "Solar_NeueWfType" + t.type() + "_Name";
        }

        /** From the main menu by the buttons to the solar menu's row given. */
        static void solar(String row) throws InterruptedException {
            m.press(MenuButtons.HOME);
            m.call(MenuProbe::home);
            m.step(300_000L);
            m.open("Solar");
            m.open(row);
        }

        /** "Neue Funktion" and OK on the type's row; whether the list offered it. */
        static boolean create(Type t) throws InterruptedException {
            solar("Neue Funktion");
            if (!m.moveTo(MenuButtons.DOWN, () -> m.selectedSecond() == m.id(key(t)), 20)) return false;
            m.press(OK);
            return true;
        }

        /** Whether "Neue Funktion" shows a row for the type: the selection reaches it. */
        static boolean offered(Type t) throws InterruptedException {
            solar("Neue Funktion");
            return m.moveTo(MenuButtons.DOWN, () -> m.selectedSecond() == m.id(key(t)), 20);
        }

        static void emergency(Path dir) throws Exception {
            solar("Grundeinstellungen");
            m.open("Kollektor 1");
            System.out.println("KOL MENU " + m.menu());
            System.out.println("KOL ROWS " + m.readRows());
            // Each language's texts on the screen drawn, the temperature's row selected (scrolled into view).
            m.select("T Notabsch.");
            for (int lang = 0; lang < EMERGENCY_TEXTS.length; lang++) {
                m.set("Language", lang);
                List<String> drawn = m.screen();
                System.out.println("KOL LANG " + lang + " " + drawn.contains(EMERGENCY_TEXTS[lang][0]) + " "
                        + drawn.contains(EMERGENCY_TEXTS[lang][1]) + " " + drawn);
            }
            m.set("Language", 0);
            m.screen();
            m.d.writePng(dir.resolve("kollektor1.png"), 2);
            // The temperature raised by one step of its edit.
            int before = m.get("Solar_Kol1_Tnot_C");
            String menu = m.menu();
            m.openRow("T Notabsch.");
            String edit = m.menu();
            m.press(UP);
            m.press(OK);
            for (int k = 0; k < 4 && !m.menu().equals(menu); k++) {
                if (m.menu().startsWith("Confirm")) m.answer(true);
                else m.press(OK);
            }
            System.out.println("KOL EDIT " + edit + " " + before + " " + m.get("Solar_Kol1_Tnot_C") + " " + m.menu());
            // The option switched off by its edit: the temperature's row goes.
            String off = m.setRow("Notabschaltung", 0);
            System.out.println("KOL OFF [" + off + "] " + m.get("Solar_Kol1_Onot") + " " + m.readRows());
            m.setRow("Notabschaltung", 1);
            System.out.println("KOL ON " + m.readRows());
        }

        static void deleteAndCreateAgain(Type t) throws InterruptedException {
            List<String> seen = new ArrayList<>();
            String menu = t.record();
            String field = t.record() + "_" + t.field();
            if (!create(t)) {
                System.out.println("TYPE " + t.name() + "\tnot offered");
                return;
            }
            seen.add("created=" + m.menu());
            seen.add("deleteWhileNew=" + (m.row("Löschen") != null));
            seen.add("set=" + m.setRow(t.row(), t.set()) + "/" + m.get(field));
            m.save();
            seen.add("offeredWhileKept=" + offered(t));
            // Its own menu from the list of functions, the one row there.
            solar("Wahlfunktionen");
            m.select(1);
            m.press(OK);
            seen.add("opened=" + m.menu());
            boolean delete = m.row("Löschen") != null;
            seen.add("delete=" + delete);
            if (delete) {
                m.openRow("Löschen");
                boolean asked = m.shown("ConfirmDelete");
                if (asked) m.answer(true);
                seen.add("asked=" + asked);
            }
            seen.add("after=" + m.menu());
            seen.add("reset=" + m.get(field));
            seen.add("name=" + m.get(t.record() + "_Name"));
            seen.add("functions=" + m.get("Solar_SortierteWf1_Name"));
            seen.add("offered=" + offered(t));
            // Created again by the buttons: its menu with the defaults; left without keeping it.
            boolean again = create(t);
            seen.add("again=" + (again ? m.menu() : "not offered"));
            String rows = m.readRows();
            seen.add("shows=" + m.get(field));
            if (again && m.menu().equals(menu)) {
                m.press(BACK);
                for (int k = 0; k < 4 && m.shown("ConfirmSave"); k++) m.answer(false);
            }
            seen.add("left=" + m.get("Solar_SortierteWf1_Name"));
            System.out.println("TYPE " + t.name() + "\t" + String.join("\t", seen) + "\t" + rows);
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            m = MenuButtons.start(dir);
            m.press(MenuButtons.HOME);
            m.logInAsInstaller();
            m.recordTexts();
            emergency(dir);
            for (Type t : TYPES) deleteAndCreateAgain(t);
            System.out.flush();
            System.exit(0);
        }
    }

    static String out;

    @BeforeAll
    static void run() throws Exception {
        Path dir = Files.createTempDirectory("solar-panel");
        out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
    }

    @Test
    void theCollectorsEmergencyTemperatureIsSeenAndSetInEveryLanguage() {
        assertEquals("Solar_Grundeinstellungen_Kol1", line(out, "KOL MENU"));
        String rows = line(out, "KOL ROWS");
        assertTrue(rows.contains("Notabschaltung=") && rows.contains("T Notabsch.="), rows);
        for (int lang = 0; lang < EMERGENCY_TEXTS.length; lang++) {
            assertTrue(line(out, "KOL LANG " + lang).startsWith("true true "), "language " + lang + ": " + out);
        }
        String[] edit = line(out, "KOL EDIT").split(" ");
        assertEquals("EditNumberValue", edit[0], String.join(" ", edit));
        assertEquals(Integer.parseInt(edit[1]) + 10, Integer.parseInt(edit[2]), "one step of 1 K: " + String.join(" ", edit));
        assertEquals("Solar_Grundeinstellungen_Kol1", edit[3]);
        String off = line(out, "KOL OFF");
        assertTrue(off.startsWith("[] 0 ") && off.contains("Notabschaltung=") && !off.contains("T Notabsch."), off);
        assertTrue(line(out, "KOL ON").contains("T Notabsch.="), out);
    }

    static Stream<Type> types() {
        return TYPES.stream();
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("types")
    void aFunctionWithItsOwnRecordIsDeletedByItsRowAndCreatedAgain(Type t) {
        String line = out.lines().filter(l -> l.startsWith("TYPE " + t.name() + "\t")).findFirst().orElse(null);
        assertTrue(line != null, "no row " + t.name() + " in\n" + out);
        List<String> f = List.of(line.substring(("TYPE " + t.name() + "\t").length()).split("\t", -1));
        String shown = String.join(" | ", f);
        String menu = t.record();
        assertEquals("created=" + menu, f.get(0), shown);
        assertEquals("deleteWhileNew=false", f.get(1), shown);
        assertEquals("set=/" + t.set(), f.get(2), shown);
        // One collector and one store: a kept function takes the type's only instance.
        assertEquals("offeredWhileKept=false", f.get(3), shown);
        assertEquals("opened=" + menu, f.get(4), shown);
        assertEquals("delete=true", f.get(5), shown);
        assertEquals("asked=true", f.get(6), shown);
        assertEquals("after=Solar_Wahlfunktionen", f.get(7), shown);
        // The record back at its defaults, no name, no function listed; offered again.
        assertEquals("reset=" + t.initial(), f.get(8), shown);
        assertEquals("name=0", f.get(9), shown);
        assertEquals("functions=0", f.get(10), shown);
        assertEquals("offered=true", f.get(11), shown);
        assertEquals("again=" + menu, f.get(12), shown);
        assertEquals("shows=" + t.initial(), f.get(13), shown);
        assertEquals("left=0", f.get(14), shown);
        assertTrue(f.get(15).contains(t.row() + "="), shown);
    }
}
