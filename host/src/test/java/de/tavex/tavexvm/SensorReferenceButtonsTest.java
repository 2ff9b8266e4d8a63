package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static de.tavex.tavexvm.MenuButtons.line;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.MenuButtons.Row;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Output;

import java.nio.file.Path;
import java.util.List;
import java.util.function.Supplier;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Functions set up by the buttons whose sensors are inputs of another kind
 * than temperature, each input chosen from the list its row opens and set up
 * through "Sensorkonfig.", then run in virtual time: a heat meter whose flow
 * sensor is S13 set up as a pulse input (IMP1) counts volume and energy, and a
 * heating circuit that cools by an external switch set up on S5 runs its
 * pump for cooling while the switch is closed and stops it when it opens.
 */
class SensorReferenceButtonsTest {
    /** Moves the selection until the row answers, down first, then up; false when no row does. */
    static boolean seek(MenuButtons m, Supplier<Boolean> found) throws InterruptedException {
        return m.moveTo(DOWN, found, 60) || m.moveTo(UP, found, 120);
    }

    /** Sets a choice of the menu shown by its edit screen: OK, a step, OK, until it holds the target. */
    static void choose(MenuButtons m, String value, int target) throws InterruptedException {
        if (!seek(m, () -> m.selectedValue() == m.id(value))) throw new IllegalStateException("no row " + value);
        int step = DOWN;
        for (int i = 0; i < 8 && m.get(value) != target; i++) {
            int before = m.get(value);
            m.press(OK);
            m.press(step);
            m.press(OK);
            if (m.menu().equals("ConfirmSave")) m.answer(true);
            if (Math.abs(m.get(value) - target) >= Math.abs(before - target)) step = step == DOWN ? UP : DOWN;
        }
    }

    /** Opens the reference's sensor list from its row; the list's offered rows as the screen shows them. */
    static String openList(MenuButtons m, String reference) throws InterruptedException {
        if (!seek(m, () -> m.selectedValue() == m.id(reference))) throw new IllegalStateException("no row " + reference);
        m.press(OK);
        openGroup(m, "Collapsible_SensorAuswahl_Regler");
        return RowsShowWhatTheySetTest.screen(m);
    }

    static void openGroup(MenuButtons m, String group) throws InterruptedException {
        if (m.get(group) == 0 && seek(m, () -> m.selectedSecond() == m.id(group))) m.press(OK);
    }

    /** In the sensor list shown: "Sensorkonfig.", then the controller's input n. */
    static void configure(MenuButtons m, int input) throws InterruptedException {
        m.open("Sensorkonfig.");
        openGroup(m, "Collapsible_SensorKonfiguration_Regler");
        String row = "Sensor_Regler_S" + input + "_Nr";
        if (!seek(m, () -> m.selectedSecond() == m.id(row))) throw new IllegalStateException("no input " + input);
        m.press(OK);
    }

    /** "Speichern", every sensor warning ignored, and yes to the save question. */
    static void save(MenuButtons m) throws InterruptedException {
        m.open("Speichern");
        for (int i = 0; i < 30 && m.menu().equals("WarnungNichtKonfigurierteSensorRef"); i++) m.open("Ignorieren");
        if (m.menu().equals("ConfirmSave")) m.answer(true);
    }

    public static final class HeatMeter {
        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            // S13 starts as a temperature input; water at 60 and 40 degrees, 600 l/h in pulses of a litre.
            m.set("Sensor_Regler_S13_Type", 3);
            m.r.controller.getComponent(Input.class)
                    .applyScenario(List.of("S1 pt1000 60", "S2 pt1000 40", "S13 pulses 600 1.0"));
            m.logInAsInstaller();
            m.open("Wärmemenge");
            m.open("Neue Funktion");
            seek(m, () -> m.selectedSecond() == m.id("Wmz_NeuerWmzTypeWmz_Name"));
            m.press(OK);
            System.out.println("CREATED " + m.menu() + " " + m.get("Wmz1_Type"));
            openList(m, "Wmz1_Sensor1_Nr");
            seek(m, () -> m.selectedSecond() == m.id("Sensor_Regler_S1_Nr"));
            m.press(OK);
            openList(m, "Wmz1_Sensor2_Nr");
            seek(m, () -> m.selectedSecond() == m.id("Sensor_Regler_S2_Nr"));
            m.press(OK);
            choose(m, "Wmz1_OVolumenstromSensor", 1);
            System.out.println("BEFORE " + openList(m, "Wmz1_Sensor3_Nr"));
            configure(m, 13);
            System.out.println("CONFIGURED " + m.menu() + " " + m.get("Wmz1_Sensor3_Nr") + " "
                    + m.get("Sensor_Regler_S13_Type"));
            System.out.println("AFTER " + openList(m, "Wmz1_Sensor3_Nr"));
            seek(m, () -> m.selectedSecond() == m.id("Sensor_Regler_S13_Nr"));
            m.press(OK);
            save(m);
            System.out.println("SAVED " + m.get("Wmz1_Sensor1_Nr") + " " + m.get("Wmz1_Sensor2_Nr") + " "
                    + m.get("Wmz1_Sensor3_Nr") + " " + m.get("Wmz1_OVolumenstromSensor") + " new="
                    + m.get("Wmz1_NeueFunktion"));
            m.step(300_000_000L);
            System.out.println("COUNTED " + m.get("Wmz1_Volumen_L") + " " + m.get("Wmz1_Wert_Wh") + " "
                    + m.get("Wmz1_Leistung_W"));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void aHeatMeterCountsOverThePulseInputItsFlowSensorRowSetsUp(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(HeatMeter.class, dir.toString()).assertClean().out();
        assertEquals("Wmz1 1", line(out, "CREATED"), out);
        // S13 as a temperature input is no flow input: the list offers configuration only.
        String before = "|" + line(out, "BEFORE") + "|";
        assertFalse(before.contains("|S9=") || before.contains("|S1="), before);
        assertTrue(before.contains("|Sensorkonfig.="), before);
        // Through the configuration S13 counts pulses and is the flow sensor; its list now offers IMP1.
        assertEquals("Wmz1 13 7", line(out, "CONFIGURED"), out);
        assertTrue(("|" + line(out, "AFTER") + "|").contains("|IMP1="), out);
        assertEquals("1 2 13 1 new=0", line(out, "SAVED"), out);
        String[] counted = line(out, "COUNTED").split(" ");
        // Five minutes at 600 l/h: about 50 litres, 20 K apart: about 1.1 kWh and 13.9 kW.
        int litres = Integer.parseInt(counted[0]);
        int wh = Integer.parseInt(counted[1]);
        int watts = Integer.parseInt(counted[2]);
        assertTrue(litres >= 40 && litres <= 51, out);
        assertTrue(wh >= litres * 20 && wh <= litres * 24, out);
        assertTrue(watts > 12_000 && watts < 15_000, out);
    }

    public static final class Cooling {
        static int pump(MenuButtons m, Output out) {
            int relay = m.get("Aktor" + m.get("Heizung_Heizkreis1_Relais1_Nr") + "_RelaisNr");
            return out.getValue(relay - 1);
        }

        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            Input in = m.r.controller.getComponent(Input.class);
            Output out = m.r.controller.getComponent(Output.class);
            in.applyScenario(List.of("S1 pt1000 22", "S2 pt1000 28", "S5 switch open"));
            m.logInAsInstaller();
            m.open("Heizung");
            m.open("Heizkreise");
            m.createNew();
            System.out.println("CREATED " + m.menu());
            openList(m, "Heizung_Heizkreis1_Sensor1_Nr");
            seek(m, () -> m.selectedSecond() == m.id("Sensor_Regler_S1_Nr"));
            m.press(OK);
            choose(m, "Heizung_Heizkreis1_System", 1);
            // The cooling settings: by the external switch.
            Row cooling = m.rows().stream().filter(r -> r.action() && r.text().startsWith("Kühl")).findFirst()
                    .orElseThrow();
            m.select(cooling.index());
            m.press(OK);
            choose(m, "Heizung_Heizkreis1_Kuehlung_Modus", 1);
            String offered = openList(m, "Heizung_Heizkreis1_Kuehlung_ExtSchalter_Sensor1_Nr");
            System.out.println("OFFERED " + offered);
            configure(m, 5);
            System.out.println("CONFIGURED " + m.menu() + " " + m.get("Heizung_Heizkreis1_Kuehlung_ExtSchalter_Sensor1_Nr")
                    + " " + m.get("Sensor_Regler_S5_Type"));
            m.press(BACK);
            save(m);
            System.out.println("SAVED " + m.get("Heizung_Heizkreis1_System") + " "
                    + m.get("Heizung_Heizkreis1_Kuehlung_Modus") + " "
                    + m.get("Heizung_Heizkreis1_Kuehlung_ExtSchalter_Sensor1_Nr") + " new="
                    + m.get("Heizung_Heizkreis1_NeueFunktion"));
            m.step(10_000_000L);
            System.out.println("OPEN " + m.get("Heizung_Heizkreis1_Betriebsstatus") + " " + pump(m, out));
            in.applyScenario(List.of("S5 switch closed"));
            m.step(10_000_000L);
            System.out.println("CLOSED " + m.get("Heizung_Heizkreis1_Betriebsstatus") + " " + pump(m, out));
            in.applyScenario(List.of("S5 switch open"));
            m.step(10_000_000L);
            System.out.println("OPENED " + m.get("Heizung_Heizkreis1_Betriebsstatus") + " " + pump(m, out));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void aHeatingCircuitCoolsWhileTheSwitchItsRowSetsUpIsClosed(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(Cooling.class, dir.toString()).assertClean().out();
        assertEquals("Heizung_Heizkreis1", line(out, "CREATED"), out);
        // A switch reference offers no temperature input, and its configuration.
        String offered = "|" + line(out, "OFFERED") + "|";
        assertFalse(offered.contains("|S1="), offered);
        assertTrue(offered.contains("|Sensorkonfig.="), offered);
        // The configuration makes S5 a switch ("Schalter") and the circuit's external switch.
        assertEquals("Heizung_Heizkreis1_Kuehlung_Kuehlsystem 5 6", line(out, "CONFIGURED"), out);
        assertEquals("1 1 5 new=0", line(out, "SAVED"), out);
        // Open: no cooling, the pump off; closed: cooling (18) with the pump on; open again: off.
        assertFalse(line(out, "OPEN").startsWith("18 "), out);
        assertTrue(line(out, "OPEN").endsWith(" 0"), out);
        assertEquals("18 100", line(out, "CLOSED"), out);
        assertFalse(line(out, "OPENED").startsWith("18 "), out);
        assertTrue(line(out, "OPENED").endsWith(" 0"), out);
    }
}
