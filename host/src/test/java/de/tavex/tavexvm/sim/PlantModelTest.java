package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The simulated installation without the controller: the weather against
 * reference figures, the plant's heat balance and time constants, and the
 * files that describe them.
 */
class PlantModelTest {
    private static final List<String> BASE = List.of(
            "site.latitude = 48.1", "site.day = 172",
            "weather.sunny.clearness = 1", "weather.sunny.ambient.min = 13", "weather.sunny.ambient.max = 27",
            "weather.cloudy.clearness = 0.35", "weather.cloudy.variation = 0.5",
            "collector.area = 4.6", "collector.eta0 = 0.78", "collector.a1 = 3.6", "collector.a2 = 0.015",
            "collector.capacity = 7000", "collector.tilt = 45", "loop.flow = 180", "loop.fluid.cp = 3800",
            "stores = 1", "store1.volume = 300", "store1.layers = 4", "store1.room = 18", "store1.pump = R1",
            "sensor.S1 = collector pt1000", "sensor.S2 = store1.bottom");

    private static InstallationFile file(String... more) {
        List<String> lines = new ArrayList<>(BASE);
        lines.addAll(List.of(more));
        return InstallationFile.parse("test.txt", lines);
    }

    private static double daySum(Weather w) {
        double joules = 0;
        for (long s = 0; s < 86_400; s++) joules += w.irradiance(s);
        return joules / 3.6e6;
    }

    @Test
    void midsummerIrradianceOnASouthFacingPlaneMatchesClearSkyFigures() {
        Weather sunny = new Weather(file(), "sunny");
        assertEquals(0, sunny.irradiance(0), 1e-9);
        assertEquals(0, sunny.irradiance(23 * 3600), 1e-9);
        double noon = sunny.irradiance(12 * 3600);
        assertTrue(noon > 850 && noon < 1050, "noon " + noon);
        // Clear midsummer days on a 45-degree south plane at 48 degrees north
        // give about 7 to 8 kWh/m^2.
        double clear = daySum(sunny);
        assertTrue(clear > 6.5 && clear < 8.5, "day " + clear);
        double cloudy = daySum(new Weather(file(), "cloudy"));
        assertTrue(cloudy > 0.2 * clear && cloudy < 0.5 * clear, "cloudy " + cloudy);
        // The run's seconds are local summer time (UTC+2); the weather follows the solar time of
        // 11.6 degrees east: its 03:00 and 15:00 are 04:14 and 16:14 on the controller's clock.
        long solarThree = Math.round((3 + 2 - 11.6 / 15) * 3600);
        assertEquals(13, sunny.ambient(solarThree), 1e-3);
        assertEquals(27, sunny.ambient(solarThree + 12 * 3600), 1e-3);
        assertTrue(sunny.irradiance(solarThree + 9 * 3600) > sunny.irradiance(12 * 3600) + 20, "the sun stands highest after 13:00");
    }

    @Test
    void heatLeavingTheCollectorArrivesInTheStore() {
        // No losses anywhere: every joule the loop carries warms the store.
        InstallationFile f = file("store1.loss = 0", "store1.start.bottom = 20", "store1.start.top = 20");
        Weather w = new Weather(f, "sunny");
        Plant p = new Plant(f, w, Timeline.empty(), output -> output == 0 ? 100 : 0);
        double before = p.stores.get(0).heatAbove(0);
        p.advanceTo(86_400);
        double gained = p.stores.get(0).heatAbove(0) - before;
        assertTrue(gained > 5 * 3.6e6, "gained " + gained / 3.6e6 + " kWh");
        assertEquals(p.stores.get(0).solarJoules, gained, gained * 1e-6);
        assertEquals(p.collectorJoules, gained, gained * 1e-6);
    }

    @Test
    void aStandingStoreCoolsByItsLossRateAndAnIdleCollectorStagnates() {
        InstallationFile f = file("store1.loss = 1.8", "store1.start.bottom = 60", "store1.start.top = 60");
        Timeline t = Timeline.parse("t", List.of("00:00 irradiation 800", "00:00 ambient 20"));
        Plant p = new Plant(f, new Weather(f, "sunny"), t, output -> 0);
        p.advanceTo(86_400);
        // T = T_room + (T_0 - T_room) exp(-UA t / (m c))
        double expected = 18 + 42 * Math.exp(-1.8 * 86_400 / (300 * Plant.WATER_CP));
        assertEquals(expected, p.stores.get(0).bottom(), 0.05);
        // Stagnation: the optical gain equals the losses, eta0 G = a1 dT + a2 dT^2.
        double dT = (-3.6 + Math.sqrt(3.6 * 3.6 + 4 * 0.015 * 0.78 * 800)) / (2 * 0.015);
        assertEquals(20 + dT, p.collectorTemperature, 0.1);
    }

    @Test
    void theMixerBringsTheStoresHeatToTheRoom() {
        InstallationFile f = file("store1.start.bottom = 60", "store1.start.top = 60", "heating.pump = R2",
                "heating.open = R3", "heating.close = R4", "heating.room.start = 15", "sensor.S4 = heating.flow");
        Timeline t = Timeline.parse("t", List.of("00:00 irradiation 0", "00:00 ambient 0"));
        Plant p = new Plant(f, new Weather(f, "sunny"), t, output -> output == 1 || output == 2 ? 100 : 0);
        p.advanceTo(3600);
        // Open for an hour: the flow comes straight from the store, the room warms.
        assertEquals(1.0, p.heating.mixer, 1e-9);
        assertEquals(p.stores.get(0).top(), p.reading("S4"), 0.1);
        assertTrue(p.heating.roomTemperature > 15.5, "room " + p.heating.roomTemperature);
        assertTrue(p.stores.get(0).top() < 60, "store top " + p.stores.get(0).top());
    }

    @Test
    void scenarioPointsAreFollowedLinearlyAndEndOnOff() {
        Timeline t = Timeline.parse("t", List.of("# a comment", "06:00 irradiation 0", "12:00 irradiation 900",
                "d2 00:00 S3 40", "d2 01:00 S3 50", "d2 02:00 S3 off", "10:00 press ok long", "09:00 power cut 30"));
        assertEquals(0, t.value("irradiation", 0), 1e-9);
        assertEquals(450, t.value("irradiation", 9 * 3600), 1e-9);
        assertEquals(900, t.value("irradiation", 20 * 3600), 1e-9);
        assertEquals(45, t.value("S3", 86_400 + 1800), 1e-9);
        assertTrue(Double.isNaN(t.value("S3", 86_400 + 3 * 3600)));
        assertTrue(Double.isNaN(t.value("ambient", 0)));
        // Events in time order, whatever the file's order.
        assertEquals("power", t.events().get(0).what());
        assertEquals(10 * 3600, t.events().get(1).at());
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "25:00 irradiation 5|line 1: not a time of day",
        "10:00 press start|press which button",
        "10:00 set NoSuchValue 3|with a value the controller has",
        "10:00 set +54 3|with a value the controller has",
        "10:00 power cut 0|a power cut lasts a second or more",
        "10:00 card sideways|\"card in\" or \"card out\"",
        "10:00 irradiation lots|not a number: lots",
        "10:00 rain 3|unknown: 10:00 rain 3",
    })
    void aBadScenarioLineIsNamed(String line, String message) {
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> Timeline.parse("s.txt", List.of(line)));
        assertTrue(e.getMessage().startsWith("s.txt line 1: ") && e.getMessage().contains(message), e.getMessage());
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "store1.loss = much|test.txt line 23: store1.loss: not a number: much",
        "store1.heater = R9|test.txt line 23: store1.heater: no output R9",
        "sensor.S6 = chimney|test.txt line 23: sensor.S6: no part chimney",
        "sensor.S6 = collector ntc|test.txt line 23: sensor.S6: no sensor kind ntc",
        "collector.start = -100|test.txt line 23: collector.start: -100.0 is outside",
        "collector.area = 5|test.txt line 23: collector.area given twice",
    })
    void aBadInstallationLineIsNamed(String line, String message) {
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> {
            InstallationFile f = file(line);
            new Plant(f, new Weather(f, "sunny"), Timeline.empty(), o -> 0);
        });
        assertTrue(e.getMessage().startsWith(message), e.getMessage());
    }

    @Test
    void theKnownInstallationsLoadAndNameOnlyPartsTheyHave() throws Exception {
        for (String name : InstallationFile.KNOWN) {
            InstallationFile f = InstallationFile.load(name);
            for (String weather : List.of("sunny", "cloudy")) {
                Plant p = new Plant(f, new Weather(f, weather), Timeline.empty(), o -> 0);
                p.advanceTo(3600);
                assertTrue(!p.probes.isEmpty(), name);
            }
        }
    }
}
