package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.line;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A hot-water heating created by the buttons at the installer's level: its
 * store sensor row opens the sensor list, which offers the controller's
 * temperature inputs (S1 ...) and no configuration of a room unit, and the
 * input chosen there becomes the function's store sensor.
 */
class HeatingFunctionSensorChoiceTest {
    public static final class Choice {
        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            m.setLevel(MenuButtons.OPERATOR);
            m.open("Heizung");
            m.open("Neue Funktion");
            boolean onType = m.moveTo(DOWN, () -> m.selectedSecond() == m.id("Heizung_NeueWfTypeThBwErwaermung_Name"), 10);
            m.press(OK);
            System.out.println("CREATED " + onType + " " + m.menu() + " " + m.get("Heizung_Wf1_Type"));

            boolean onSensor = m.moveTo(DOWN, () -> m.selectedValue() == m.id("Heizung_Wf1_Sensor1_Nr"), 40);
            System.out.println("ROW " + onSensor + " " + m.selected());
            m.press(OK);
            System.out.println("LIST " + m.menu());
            boolean onGroup = m.moveTo(DOWN, () -> m.selectedSecond() == m.id("Collapsible_SensorAuswahl_Regler"), 10);
            m.press(OK);
            System.out.println("GROUP " + onGroup + " " + m.get("Collapsible_SensorAuswahl_Regler"));
            System.out.println("OFFERED " + RowsShowWhatTheySetTest.screen(m));

            boolean onS1 = m.moveTo(DOWN, () -> m.selectedSecond() == m.id("Sensor_Regler_S1_Nr"), 10);
            m.press(OK);
            System.out.println("CHOSEN " + onS1 + " " + m.get("Heizung_Wf1_Sensor1_Nr") + " " + m.menu());
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theStoreSensorIsChosenFromTheTemperatureInputs(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(Choice.class, dir.toString()).assertClean().out();
        assertEquals("true Heizung_Wf1_ThBwErwaermung 2", line(out, "CREATED"), out);
        assertTrue(line(out, "ROW").startsWith("true "), out);
        assertEquals("SensorAuswahl", line(out, "LIST"), out);
        assertEquals("true 1", line(out, "GROUP"), out);
        String offered = "|" + line(out, "OFFERED") + "|";
        for (String input : new String[] {"S1", "S2", "S3", "S8"})
            assertTrue(offered.contains("|" + input + "="), input + " in " + offered);
        assertFalse(offered.contains("|Sensorkonfig.="), offered);
        assertEquals("true 1 Heizung_Wf1_ThBwErwaermung", line(out, "CHOSEN"), out);
    }
}
