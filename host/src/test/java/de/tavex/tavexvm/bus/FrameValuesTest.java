package de.tavex.tavexvm.bus;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Input;

import java.util.List;

import org.junit.jupiter.api.Test;

/** The values the bus monitor reads out of the data frames, and its note on a sensor the controller never asks. */
class FrameValuesTest {
    private static final int OWN = DatagramPeer.CONTROLLER;

    record Case(int source, int destination, int command, int index, String bytes, String expected) {}

    @Test
    void dataFramesReadAsTheirValues() {
        Case[] cases = {
                // The controller's data: 0.1 degrees, markers of open and shorted sensors, irradiation, flow, pressure,
                // relays, outputs and masks.
                new Case(OWN, 0x0010, 0x0100, 0, "1C 02 90 01", "S1 54.0 \u00B0C, S2 40.0 \u00B0C"),
                new Case(OWN, 0x0010, 0x0100, 1, "B8 22 48 DD", "S3 open, S4 short"),
                new Case(OWN, 0x0010, 0x0100, 4, "0F 27 52 03", "S13 no value, S16 850 W/m\u00B2"),
                new Case(OWN, 0x0010, 0x0100, 7, "B4 00 00 00", "flow S19 180 l/h"),
                new Case(OWN, 0x0010, 0x0100, 9, "FA 00 0F 27", "pressure S19 2.50 bar, S20 no value"),
                new Case(OWN, 0x0010, 0x0100, 10, "32 00 64 00", "R1 50 %, R2 0 %, R3 100 %, R4 0 %"),
                new Case(OWN, 0x0010, 0x0100, 13, "00 80 00 00", "faults 0x00008000"),
                new Case(OWN, 0x0010, 0x0100, 16, "1E 00 00 00", "A1 30 %, A2 0 %"),
                new Case(OWN, 0x0010, 0x0100, 12, "01 02 03 04", ""),
                // Status blocks, a heating circuit, a heat meter, a module's data, its sensors in the shared packet.
                new Case(OWN, 0x0015, 0x0100, 9, "0A 00 00 00", "R13 10 %, R14 0 %"),
                new Case(0x7122, 0x0010, 0x0100, 0, "C2 01 0E 00", "flow set point 45.0 \u00B0C, operating status 14"),
                new Case(0x7131, 0x0010, 0x0100, 1, "D0 07 00 00", "power 2000 W"),
                new Case(0x7E62, 0x0010, 0x0100, 1, "C2 01 B8 22", "M2.S3 45.0 \u00B0C, M2.S4 open"),
                new Case(OWN + 1, 0x0010, 0x0100, 4, "C2 01 00 00", "M2.S3 45.0 \u00B0C, M2.S4 0.0 \u00B0C"),
                // A module's relay request and its reading of a sensor in milliohms.
                new Case(OWN, 0x6653, 0x0200, 2, "32 E8 03 00", "relay 2 level 50 % for 1000"),
                new Case(0x6651, OWN, 0x0100, 1, "A0 3A 12 00", "S2 1194.7 \u03A9"),
                // A packet of no kind known here.
                new Case(0x0020, OWN, 0x0100, 0, "01 02 03 04", "")};
        FrameValues values = new FrameValues(null);
        for (Case c : cases) {
            BusCodec.Frame f = new BusCodec.PacketData(c.destination(), c.source(), c.command(), 19, c.index(), bytes(c.bytes()));
            String text = values.of(1, c.source() == OWN, f, 0);
            assertEquals(c.expected().isEmpty() ? "" : "  " + c.expected(), text, c.toString());
        }
        // A digital sensor's answer: temperature and its quantity in hundredths.
        String[][] answers = {{"2060", "DE 0D FA 00", "35.50 \u00B0C, 2.50 bar"},
                {"2020", "D0 07 B0 04", "20.00 \u00B0C, 12.00 l/min"},
                {"2140", "98 08 7C 15", "22.00 \u00B0C, 55.00 % humidity"}};
        for (String[] a : answers) {
            BusCodec.Frame f = new BusCodec.ShortData(OWN, Integer.parseInt(a[0], 16), 5, 1, 0, bytes(a[1] + " 00 00 00"));
            assertEquals("  " + a[2], values.of(0, false, f, 0), a[0]);
        }
    }

    @Test
    void aScenarioSensorTheControllerNeverAsksIsNotedOnce() {
        Input input = new Input(new int[10]);
        input.applyScenario(List.of("S19 rpd 35.5 2.5", "S20 vfd 2 20 12"));
        FrameValues values = new FrameValues(() -> input);
        BusCodec.Frame pollFlow = new BusCodec.ShortHeader(0x2020, OWN, 4, 0);
        // The flow sensor is asked every second; the pressure sensor never.
        for (long s = 0; s < 10; s++) values.of(0, true, pollFlow, s * 1_000_000);
        assertEquals(List.of(), values.notes(FrameValues.NOTE_AFTER_US - 1));
        List<String> notes = values.notes(FrameValues.NOTE_AFTER_US);
        assertEquals(1, notes.size(), notes.toString());
        assertTrue(notes.get(0).startsWith("the scenario's pressure sensor S19 (address 2060) is not asked"), notes.get(0));
        assertEquals(List.of(), values.notes(FrameValues.NOTE_AFTER_US + 1_000_000));
        // Once the flow sensor falls silent too, it is noted; once asked again, it may be noted again later.
        List<String> later = values.notes(9_000_000 + FrameValues.SILENT_US);
        assertEquals(1, later.size(), later.toString());
        assertTrue(later.get(0).contains("flow sensor S20 (address 2020)"), later.get(0));
    }

    @Test
    void aScenarioModuleTheControllerDoesNotPublishIsNoted() {
        Input input = new Input(new int[10]);
        input.applyScenario(List.of("M1.S2 pt1000 45", "M2.S1 pt1000 30"));
        FrameValues values = new FrameValues(() -> input);
        BusCodec.Frame controllerData = new BusCodec.PacketHeader(0x0010, OWN, 0x0100, 19);
        BusCodec.Frame module2 = new BusCodec.PacketHeader(0x0010, 0x7E62, 0x0100, 5);
        long t = FrameValues.NOTE_AFTER_US;
        // Module 2 is in every full sweep, module 1 in none: after two sweeps module 1 is noted, once.
        for (int sweep = 0; sweep < 2; sweep++, t += 1_000_000) {
            values.of(1, true, controllerData, t);
            values.of(1, true, module2, t);
        }
        List<String> notes = values.notes(t);
        assertEquals(1, notes.size(), notes.toString());
        assertTrue(notes.get(0).startsWith("the scenario's extension module 1 answers on the bus, but the controller has"
                + " module 1 not activated"), notes.get(0));
        values.of(1, true, controllerData, t + 1_000_000);
        assertEquals(List.of(), values.notes(t + 2_000_000));
    }

    static byte[] bytes(String hex) {
        String[] parts = hex.split(" ");
        byte[] out = new byte[parts.length];
        for (int i = 0; i < parts.length; i++) out[i] = (byte) Integer.parseInt(parts[i], 16);
        return out;
    }
}
