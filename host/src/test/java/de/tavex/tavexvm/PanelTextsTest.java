package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.OK;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Texts at the front panel, pressed through in virtual time: the settings
 * files lying in the card folder are listed by "Einstellungen laden" with
 * each name once and whole, highest number first; the production test in
 * English names its relays and outputs in English.
 */
class PanelTextsTest {

    public static final class FileListScenario {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            Path folder = dir.resolve("sdcard/TAVEX");
            Files.createDirectories(folder);
            for (String name : new String[] {"KQSET005.SET", "kqset012.set", "KQSET7.SET"}) {
                Files.write(folder.resolve(name), new byte[512]);
            }
            MenuButtons m = MenuButtons.start(dir);
            m.setLevel(2);
            m.recordTexts();
            m.call(() -> MenuProbe.jump("SDKarte"));
            m.step(300_000L);
            boolean onRow = m.select("Einstellungen laden");
            m.forgetTexts();
            m.press(OK);
            m.step(300_000L);
            List<String> texts = m.drawnTexts();
            long named = texts.stream().filter(t -> t.toUpperCase().contains("KQSET")).count();
            boolean whole = texts.stream().filter(t -> t.toUpperCase().contains("KQSET"))
                    .allMatch(t -> t.trim().equalsIgnoreCase("kqset012.set") || t.trim().equals("KQSET005.SET"));
            // The first file row is selected: the highest number.
            m.moveTo(DOWN, () -> m.selection() >= 1, 2);
            System.out.println("LIST " + onRow + " " + m.shown("SDKarte_SettingsAuswahl") + " " + named + " " + whole
                    + " " + texts.stream().filter(t -> t.toUpperCase().contains("KQSET")).map(String::trim).toList());
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theSettingsFileListNamesEachFileOnce(@TempDir Path data) throws Exception {
        String out = DeviceJvm.run(FileListScenario.class, data.toString()).assertClean().out();
        // Two files fit the pattern (the single-digit name does not); each is drawn once, uncut, 12 above 5.
        assertEquals("true true 2 true [kqset012.set, KQSET005.SET]", MenuButtons.line(out, "LIST"), out);
    }

    public static final class EnglishProductionTestScenario {
        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            m.set("Language", 1);
            m.recordTexts();
            m.call(ProduktionstestProbe::enter);
            m.step(300_000L);
            StringBuilder seen = new StringBuilder();
            // Down through the rows: every page's texts as the display draws them.
            for (int i = 0; i < 32; i++) {
                for (String t : m.drawnTexts()) {
                    if (t.matches("(Relay|Relais|Output|Ausgang) [RA]\\d+|LED|Button|Taste|Seconds|Sekunden|LCD test"))
                        seen.append(t).append(',');
                }
                m.press(DOWN);
            }
            // OK on "Relay R1" steps its level to 30 %.
            m.call(ProduktionstestProbe::enter);
            m.step(100_000L);
            m.moveTo(DOWN, () -> m.selectedValue() == m.id("Produktionstest_Relais_R1_Produktion"), 4);
            m.forgetTexts();
            m.press(OK);
            m.step(300_000L);
            List<String> texts = m.drawnTexts();
            System.out.println("ROWS " + seen);
            System.out.println("STEP " + m.get("Produktionstest_Relais_R1_Produktion") + " " + texts.contains("Relay R1")
                    + " " + texts.contains("30%"));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theProductionTestSpeaksEnglish(@TempDir Path data) throws Exception {
        String out = DeviceJvm.run(EnglishProductionTestScenario.class, data.toString()).assertClean().out();
        String rows = MenuButtons.line(out, "ROWS");
        for (int n = 1; n <= 14; n++) assertEquals(true, rows.contains("Relay R" + n + ","), rows);
        for (int n = 1; n <= 4; n++) assertEquals(true, rows.contains("Output A" + n + ","), rows);
        assertEquals(true, rows.contains("Button,") && rows.contains("Seconds,") && rows.contains("LCD test,"), rows);
        assertEquals(false, rows.contains("Relais") || rows.contains("Ausgang") || rows.contains("Taste")
                || rows.contains("Sekunden"), rows);
        assertEquals("1 true true", MenuButtons.line(out, "STEP"), out);
    }
}
