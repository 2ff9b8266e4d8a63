package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.MenuButtons.Row;

import java.nio.file.Path;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The screed drying started by the buttons, as an installer at the panel with
 * the operator code: with a saved heating circuit, OK on "Heizkreise" in the
 * drying's menu opens the circuit choice, which draws its OK row and one
 * check box per circuit in use with the circuit's number beside it (it drew
 * the box alone); OK on the circuit's row ticks it, OK on the OK
 * row takes the choice (answered yes), and "Starten" then asks before the
 * start instead of telling that no circuit is chosen.
 */
class ScreedDryingButtonsTest {
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            m.logInAsInstaller();
            // A heating circuit, saved through its sensor warnings.
            m.open("Heizung");
            m.open("Heizkreise");
            m.createNew();
            m.open("Speichern");
            for (int i = 0; i < 30 && m.menu().equals("WarnungNichtKonfigurierteSensorRef"); i++) m.open("Ignorieren");
            if (m.menu().equals("ConfirmSave")) m.answer(true);
            System.out.println("CIRCUIT " + m.get("Heizung_Heizkreis1_Type"));
            m.press(BACK);
            m.open("Estrichtrocknung");
            System.out.println("DRYING " + m.menu());
            Row mask = m.rows().stream().filter(r -> r.value().equals("Heizung_Estrichtrocknung_HeizkreisMaske"))
                    .findFirst().orElseThrow();
            m.select(mask.index());
            m.recordTexts();
            m.forgetTexts();
            m.press(OK);
            System.out.println("CHOICE " + m.menu() + " " + m.drawnTexts());
            // The circuit's row below the OK row, ticked by OK; then the OK row takes the choice.
            m.press(DOWN);
            m.forgetTexts();
            m.press(OK);
            System.out.println("TICKED " + m.menu() + " " + m.drawnTexts());
            m.press(UP);
            m.press(OK);
            System.out.println("TAKEN " + m.menu());
            if (m.menu().equals("ConfirmSave")) m.answer(true);
            System.out.println("MASK " + m.menu() + " " + m.get("Heizung_Estrichtrocknung_HeizkreisMaske"));
            m.open("Starten");
            System.out.println("START " + m.menu());
            if (m.menu().equals("ConfirmStart")) m.answer(false);
            System.out.println("ANSWERED " + m.menu() + " " + m.get("Heizung_Estrichtrocknung_Aktiviert"));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void aCircuitIsChosenForTheScreedDryingAndItsStartAsksByTheButtons(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
        System.out.println(out);
        assertEquals("1", MenuButtons.line(out, "CIRCUIT"), out);
        assertEquals("Heizung_Estrichtrocknung", MenuButtons.line(out, "DRYING"), out);
        String choice = MenuButtons.line(out, "CHOICE");
        assertTrue(choice.startsWith("EditMaskValue "), out);
        // The edit's title, the OK row and the circuit's row beside its check box, which names the circuit by
        // its number (the screen's last drawing; the list may be drawn once more before the edit opens).
        assertTrue(choice.matches("EditMaskValue \\[(.*, )?Heizkreise, OK, 1\\]"), out);
        assertEquals("1", MenuButtons.line(out, "MASK").replaceAll(".* ", ""), out);
        assertEquals("ConfirmStart", MenuButtons.line(out, "START"), out);
        assertEquals("0", MenuButtons.line(out, "ANSWERED").replaceAll(".* ", ""), out);
    }
}
