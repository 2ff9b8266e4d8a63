package de.tavex.tavexvm.sim;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;
import java.util.function.IntUnaryOperator;

/**
 * The simulated installation: a lumped model stepped once per simulated
 * second from the controller's outputs. Every part is a few lines of physics;
 * the installation file names each parameter with its unit.
 *
 * <ul>
 * <li>Collector: one node of heat capacity C (absorber, fluid, glass) per
 * aperture area A, warmed by the quasi-steady efficiency curve
 * A (eta0 G - a1 dT - a2 dT |dT|) with dT the collector over the ambient, and
 * cooled by the fluid the loop carries away.</li>
 * <li>Solar loop: while a store's pump runs at speed s, m = s x flow carries
 * Q = m cp eps (T_collector - T_store bottom) into the store's bottom layer
 * through its heat exchanger of effectiveness eps; the pipes lose U (T - T_ambient)
 * while the loop runs.</li>
 * <li>Store: layers of equal volume from the bottom up, each losing its share
 * of the standing loss rate UA to the room it stands in; a warmer layer under
 * a colder one mixes with it (buoyancy); a hot-water draw pushes cold water
 * in at the bottom and takes the top layer's water out (plug flow); an
 * auxiliary heater on a relay heats the top layer.</li>
 * <li>Heating circuit: the mixer moves between closed and open in its travel
 * time while its open or close relay runs; the flow is the mixer's share of
 * the store's top layer and the rest of the circuit's return; the radiators
 * give Q = m cp (T_flow - T_room)(1 - exp(-UA / (m cp))) to the room; the
 * room of heat capacity C loses UA (T_room - T_outdoor).</li>
 * <li>Backup heat source (a boiler, say): while the controller asks for heat
 * on its demand output (a relay on, or a signal's share of the power) and
 * the loading pump runs, it gives its power to the upper half of its store
 * until the store's top reaches its flow limit (or, without the controller,
 * keeps the store's top near that limit by its own thermostat); the fuel it
 * burns is the heat over its rated efficiency.</li>
 * </ul>
 * Water holds 4186 J/(kg K) and a litre weighs a kilogram here.
 */
final class Plant {
    static final double WATER_CP = 4186;

    final Weather weather;
    final Timeline timeline;
    private final IntUnaryOperator outputs;   // host output index -> value (percent)

    // Collector and solar loop.
    final double collectorArea;
    private final double eta0, a1, a2, collectorCapacity, loopFlow, fluidCp, pipeLoss;
    private final int loopPump;
    double collectorTemperature;

    final List<Store> stores = new ArrayList<>();
    final List<Heating> heatings = new ArrayList<>();
    final Heating heating;     // the first circuit, null without one
    final Backup backup;
    private final double drawRate, coldWater;

    /**
     * The inputs the installation fits with a sensor: what each reads and its
     * kind. "sensor.S4" is input S4 of the controller, "sensor.M2S1" sensor 1
     * of extension module 2.
     */
    final Map<String, Probe> probes = new LinkedHashMap<>();

    record Probe(String sensor, String node, String kind) {
        /** The extension module (1..5) of a module sensor, 0 for an input of the controller. */
        int module() { return sensor.startsWith("M") ? sensor.charAt(1) - '0' : 0; }

        /** The sensor's number on its module (1..6) or on the controller. */
        int number() { return Integer.parseInt(sensor.substring(sensor.indexOf('S') + 1)); }

        /** The controller's value of what it measured at this sensor. */
        String measuredValue() {
            return module() > 0 ? "Sensor_Modul" + module() + "_S" + number() + "_Wert_C" : "Sensor_Regler_" + sensor + "_Wert_C";
        }
    }

    // State and what the run has gathered.
    long second;
    double irradiance, ambient;
    double irradiationJoulesPerM2, collectorJoules, drawnJoules, drawnLitres, heatingJoules, auxiliaryJoules;
    double pendingDrawLitres;
    final long[] outputSeconds = new long[InstallationFile.OUTPUTS];
    /** Each output's value summed over the seconds (percent seconds): its mean over a span for the chart. */
    final double[] outputPercentSeconds = new double[InstallationFile.OUTPUTS];
    private boolean powered = true;

    final class Store {
        final int number;
        final double volume, loss, room, effectiveness, heaterPower;
        final int pump, speed, heater;
        final double[] layers;
        double solarJoules;
        final double startBottom, startTop;

        Store(InstallationFile f, int n) {
            number = n;
            String p = "store" + n + ".";
            volume = f.number(p + "volume", 300, 20, 10_000);
            int count = (int) f.whole(p + "layers", 4, 1, 20);
            loss = f.number(p + "loss", 2, 0, 50);
            room = f.number(p + "room", 18, -20, 40);
            effectiveness = f.number(p + "exchanger", 0.6, 0.05, 1);
            pump = f.output(p + "pump");
            speed = f.output(p + "speed");
            heater = f.output(p + "heater");
            heaterPower = f.number(p + "heater.power", 0, 0, 100_000);
            layers = new double[count];
            double bottom = f.number(p + "start.bottom", 20, 0, 100);
            double top = f.number(p + "start.top", bottom, 0, 100);
            for (int i = 0; i < count; i++) layers[i] = count == 1 ? bottom : bottom + (top - bottom) * i / (count - 1);
            startBottom = bottom;
            startTop = top;
        }

        double layerMass() { return volume / layers.length; }
        double bottom() { return layers[0]; }
        double top() { return layers[layers.length - 1]; }
        double middle() { return layers[layers.length / 2]; }

        /** Heat above the cold water's temperature, J (for the summary). */
        double heatAbove(double cold) {
            double q = 0;
            for (double t : layers) q += layerMass() * WATER_CP * (t - cold);
            return q;
        }

        void mixInversions() {
            for (int pass = 0; pass < layers.length; pass++) {
                boolean mixed = false;
                for (int i = 1; i < layers.length; i++) {
                    if (layers[i - 1] > layers[i] + 1e-6) {
                        double mean = (layers[i - 1] + layers[i]) / 2;
                        layers[i - 1] = mean;
                        layers[i] = mean;
                        mixed = true;
                    }
                }
                if (!mixed) break;
            }
        }
    }

    /**
     * A heating circuit with its room: "heating." keys for the first,
     * "heating2." to "heating7." for more, each figure the first circuit's
     * unless given.
     */
    final class Heating {
        final int number, pump, open, close, store;
        final double travel, flow, radiators, house, roomCapacity;
        double mixer, flowTemperature, returnTemperature, roomTemperature, joules;

        Heating(InstallationFile f, int n, Heating first) {
            number = n;
            String p = n == 1 ? "heating." : "heating" + n + ".";
            pump = f.output(p + "pump");
            open = f.output(p + "open");
            close = f.output(p + "close");
            store = (int) f.whole(p + "store", first != null ? first.store : 1, 1, 5);
            travel = f.number(p + "travel", first != null ? first.travel : 120, 5, 3600);
            flow = f.number(p + "flow", first != null ? first.flow : 600, 10, 10_000);
            radiators = f.number(p + "radiators", first != null ? first.radiators : 300, 10, 10_000);
            house = f.number(p + "house", first != null ? first.house : 150, 10, 10_000);
            roomCapacity = f.number(p + "room.capacity", first != null ? first.roomCapacity : 5e6, 1e4, 1e9);
            roomTemperature = f.number(p + "room.start", first != null ? first.roomTemperature : 20, -20, 40);
            flowTemperature = roomTemperature;
            returnTemperature = roomTemperature;
            // A circuit without mixer relays takes the store's water as it is.
            if (open < 0 && close < 0) mixer = 1;
        }

        String room() { return number == 1 ? "room" : "room" + number; }

        String prefix() { return number == 1 ? "heating." : "heating" + number + "."; }
    }

    /** A heat source besides the sun that loads a store while the controller asks for heat. */
    final class Backup {
        final String name;
        final double power, efficiency, limit;
        final int demand, pump, store;
        final boolean thermostat;  // it keeps the store's top at its limit by its own thermostat
        double heatJoules;
        long onSeconds;
        boolean firing;

        Backup(InstallationFile f) {
            name = f.text("backup.name", "boiler");
            power = f.number("backup.power", 15_000, 100, 1_000_000);
            efficiency = f.number("backup.efficiency", 0.9, 0.1, 1.2);
            limit = f.number("backup.limit", 75, 30, 95);
            thermostat = f.text("backup.demand", "").equalsIgnoreCase("thermostat");
            demand = thermostat ? -1 : f.output("backup.demand");
            if (demand < 0 && !thermostat)
                throw f.bad("backup.demand", "the output that asks for heat (R1..R5, A1, A2, MmRr) or thermostat");
            pump = f.output("backup.pump");
            store = (int) f.whole("backup.store", 1, 1, 5);
        }
    }

    Plant(InstallationFile f, Weather weather, Timeline timeline, IntUnaryOperator outputs) {
        this.weather = weather;
        this.timeline = timeline;
        this.outputs = outputs;
        collectorArea = f.number("collector.area", 4.6, 0.5, 500);
        eta0 = f.number("collector.eta0", 0.78, 0.1, 1);
        a1 = f.number("collector.a1", 3.6, 0, 20);
        a2 = f.number("collector.a2", 0.015, 0, 0.2);
        collectorCapacity = f.number("collector.capacity", 7000, 500, 100_000) * collectorArea;
        loopFlow = f.number("loop.flow", 200, 1, 10_000);
        fluidCp = f.number("loop.fluid.cp", 3800, 1000, 5000);
        pipeLoss = f.number("loop.pipe.loss", 2, 0, 100);
        loopPump = f.output("loop.pump");
        int count = (int) f.whole("stores", 1, 1, 5);
        for (int n = 1; n <= count; n++) stores.add(new Store(f, n));
        if (f.has("heating.pump")) {
            heatings.add(new Heating(f, 1, null));
            for (int n = 2; n <= 7 && f.has("heating" + n + ".pump"); n++) heatings.add(new Heating(f, n, heatings.get(0)));
        }
        heating = heatings.isEmpty() ? null : heatings.get(0);
        backup = f.has("backup.demand") ? new Backup(f) : null;
        if (backup != null && backup.store > count) throw f.bad("backup.store", "no store " + backup.store);
        drawRate = f.number("draw.rate", 8, 0.5, 100);
        coldWater = f.number("draw.cold", 12, 0, 30);
        collectorTemperature = f.number("collector.start", weather.ambient(0), -40, 100);
        for (String key : f.keysWithPrefix("sensor.")) {
            String sensor = key.substring("sensor.".length()).toUpperCase(Locale.ROOT);
            if (!Timeline.isSensor(sensor))
                throw f.bad(key, "not a sensor input (S1 .. S8, S13, S16, or MmSs: sensor s of extension module m, M1S1 .. M5S6)");
            String[] w = f.text(key, "").split("\\s+");
            String kind = w.length > 1 ? w[1].toLowerCase(Locale.ROOT) : w[0].equals("irradiation") ? "irradiation" : "pt1000";
            if (!List.of("pt1000", "pt500", "kty", "irradiation").contains(kind))
                throw f.bad(key, "no sensor kind " + kind + " (pt1000, pt500, kty, irradiation)");
            probes.put(sensor, new Probe(sensor, w[0], kind));
            try {
                node(w[0]);
            } catch (IllegalArgumentException e) {
                throw f.bad(key, e.getMessage());
            }
        }
        ambient = weather.ambient(0);
    }

    private static final java.util.regex.Pattern STORE_NODE = java.util.regex.Pattern.compile("store([1-5])\\.(top|middle|bottom)");

    /** The temperature (or the irradiance) of a part the installation names. */
    double node(String name) {
        switch (name) {
            case "collector": return collectorTemperature;
            case "outdoor": return ambient;
            case "irradiation": return irradiance;
            default: break;
        }
        for (Heating h : heatings) {
            if (name.equals(h.prefix() + "flow")) return h.flowTemperature;
            if (name.equals(h.prefix() + "return")) return h.returnTemperature;
            if (name.equals(h.room())) return h.roomTemperature;
        }
        java.util.regex.Matcher m = STORE_NODE.matcher(name);
        if (m.matches() && Integer.parseInt(m.group(1)) <= stores.size()) {
            Store s = stores.get(Integer.parseInt(m.group(1)) - 1);
            return switch (m.group(2)) {
                case "top" -> s.top();
                case "middle" -> s.middle();
                default -> s.bottom();
            };
        }
        throw new IllegalArgumentException("no part " + name + " (collector, storeN.top/middle/bottom, outdoor, irradiation"
                + (heating != null ? ", heating.flow, heating.return, room, heatingN.flow, roomN)" : ")"));
    }

    /** What the sensor reads now: the scenario's points for it, else its part's temperature. */
    synchronized double reading(String sensor) {
        double v = timeline.value(sensor, second);
        if (!Double.isNaN(v)) return v;
        Probe p = probes.get(sensor);
        return p != null ? node(p.node()) : 20.0;
    }

    /** The relays of extension modules the installation connects, in order. */
    List<Integer> moduleOutputs() {
        java.util.TreeSet<Integer> used = new java.util.TreeSet<>();
        for (Heating h : heatings) for (int o : new int[] {h.pump, h.open, h.close}) if (o >= 7) used.add(o);
        for (Store st : stores) for (int o : new int[] {st.pump, st.speed, st.heater}) if (o >= 7) used.add(o);
        if (backup != null && backup.demand >= 7) used.add(backup.demand);
        return new ArrayList<>(used);
    }

    /** The value of an output now, percent. */
    int output(int index) { return outputs.applyAsInt(index); }

    private double fraction(int output) {
        return output < 0 ? 1.0 : Math.max(0, Math.min(100, outputs.applyAsInt(output))) / 100.0;
    }

    /** A pump's speed 0..1: off while its relay is off, else the relay's (or the speed signal's) share. */
    private double pumpSpeed(int relay, int signal) {
        if (!powered) return 0;
        double on = fraction(relay);
        if (relay >= 0 && on <= 0) return 0;
        return signal >= 0 ? fraction(signal) : on;
    }

    /** Steps the installation up to the run second given. */
    synchronized void advanceTo(long runSecond) {
        while (second < runSecond) step();
    }

    /** The supply is cut (false) or back: pumps and relays stop while it is off. */
    synchronized void setPowered(boolean on) { powered = on; }

    synchronized void draw(double litres) { pendingDrawLitres += litres; }

    /** Takes the weather of the current second (the scenario's points first), as the first row shows it. */
    synchronized void observeWeather() {
        long s = second;
        double g = timeline.value("irradiation", s);
        if (Double.isNaN(g)) {
            double clearness = timeline.value("clearness", s);
            g = Double.isNaN(clearness) ? weather.irradiance(s) : weather.clearSky(s) * clearness;
        }
        double ta = timeline.value("ambient", s);
        if (Double.isNaN(ta)) ta = weather.ambient(s);
        irradiance = Math.max(0, g);
        ambient = ta;
    }

    private void step() {
        long s = second;
        observeWeather();
        double ta = ambient;
        irradiationJoulesPerM2 += irradiance;

        // Collector and loop.
        double loop = loopPump >= 0 ? pumpSpeed(loopPump, -1) : 1;
        double tc = collectorTemperature;
        double dt = tc - ta;
        double gain = collectorArea * (eta0 * irradiance - a1 * dt - a2 * dt * Math.abs(dt));
        double carried = 0;
        boolean flowing = false;
        for (Store st : stores) {
            double speed = st.pump >= 0 ? pumpSpeed(st.pump, st.speed) : (loopPump >= 0 ? 1 : 0);
            double m = loopFlow / 3600.0 * speed * loop;
            if (m <= 0) continue;
            flowing = true;
            double q = m * fluidCp * st.effectiveness * (tc - st.bottom());
            st.layers[0] += q / (st.layerMass() * WATER_CP);
            st.solarJoules += q;
            carried += q;
        }
        double pipe = flowing ? pipeLoss * (tc - ta) : 0;
        collectorTemperature = tc + (gain - carried - pipe) / collectorCapacity;
        collectorJoules += carried;

        for (Store st : stores) {
            double perLayer = st.loss / st.layers.length;
            for (int i = 0; i < st.layers.length; i++)
                st.layers[i] -= perLayer * (st.layers[i] - st.room) / (st.layerMass() * WATER_CP);
            if (st.heater >= 0 && powered && fraction(st.heater) > 0) {
                double q = st.heaterPower * fraction(st.heater);
                st.layers[st.layers.length - 1] += q / (st.layerMass() * WATER_CP);
                auxiliaryJoules += q;
            }
        }

        // Hot water from store 1: cold water in at the bottom, the top layer out.
        if (pendingDrawLitres > 0) {
            Store st = stores.get(0);
            double v = Math.min(pendingDrawLitres, drawRate / 60.0);
            pendingDrawLitres -= v;
            drawnLitres += v;
            drawnJoules += v * WATER_CP * (st.top() - coldWater);
            double share = Math.min(1, v / st.layerMass());
            for (int i = st.layers.length - 1; i >= 0; i--) {
                double below = i > 0 ? st.layers[i - 1] : coldWater;
                st.layers[i] += share * (below - st.layers[i]);
            }
        }

        if (backup != null) stepBackup();
        for (Heating h : heatings) stepHeating(h, ta);
        for (Store st : stores) st.mixInversions();
        for (int i = 0; i < outputSeconds.length; i++) {
            int v = powered ? outputs.applyAsInt(i) : 0;
            if (v > 0) outputSeconds[i]++;
            outputPercentSeconds[i] += v;
        }
        second = s + 1;
    }

    private void stepBackup() {
        Backup b = backup;
        Store st = stores.get(b.store - 1);
        double share;
        if (b.thermostat) {
            // Its own thermostat: on 5 K below the limit, off at it.
            if (st.top() >= b.limit) b.firing = false;
            else if (st.top() <= b.limit - 5) b.firing = true;
            share = b.firing ? 1 : 0;
        } else {
            share = powered ? fraction(b.demand) : 0;
        }
        if (share <= 0 || (b.pump >= 0 && pumpSpeed(b.pump, -1) <= 0) || st.top() >= b.limit) return;
        // The coil sits in the store's upper half.
        int from = st.layers.length / 2;
        double q = b.power * share;
        for (int i = from; i < st.layers.length; i++)
            st.layers[i] += q / (st.layers.length - from) / (st.layerMass() * WATER_CP);
        b.heatJoules += q;
        b.onSeconds++;
    }

    private void stepHeating(Heating h, double outdoor) {
        if (powered && fraction(h.open) > 0 && h.open >= 0) h.mixer = Math.min(1, h.mixer + 1 / h.travel);
        if (powered && fraction(h.close) > 0 && h.close >= 0) h.mixer = Math.max(0, h.mixer - 1 / h.travel);
        Store st = stores.get(Math.min(h.store, stores.size()) - 1);
        double m = h.flow / 3600.0 * pumpSpeed(h.pump, -1);
        double q = 0;
        if (m > 0) {
            double supply = st.top();
            h.flowTemperature = h.mixer * supply + (1 - h.mixer) * h.returnTemperature;
            double mc = m * WATER_CP;
            q = mc * (h.flowTemperature - h.roomTemperature) * (1 - Math.exp(-h.radiators / mc));
            h.returnTemperature = h.flowTemperature - q / mc;
            double fromStore = mc * h.mixer * (supply - h.returnTemperature);
            st.layers[st.layers.length - 1] -= fromStore / (st.layerMass() * WATER_CP);
            heatingJoules += q;
            h.joules += q;
        } else {
            // Standing water cools towards the room.
            h.flowTemperature += (h.roomTemperature - h.flowTemperature) / 900;
            h.returnTemperature += (h.roomTemperature - h.returnTemperature) / 900;
        }
        h.roomTemperature += (q - h.house * (h.roomTemperature - outdoor)) / h.roomCapacity;
    }

    // ---- The state across a power cut (the host starts a new process) ----

    synchronized void save(Properties p) {
        p.setProperty("plant.second", Long.toString(second));
        p.setProperty("plant.collector", Double.toString(collectorTemperature));
        for (Store st : stores) {
            StringBuilder b = new StringBuilder();
            for (double t : st.layers) b.append(t).append(' ');
            p.setProperty("plant.store" + st.number, b.toString().trim());
            p.setProperty("plant.store" + st.number + ".solar", Double.toString(st.solarJoules));
        }
        for (Heating h : heatings) {
            p.setProperty("plant.heating" + h.number, h.mixer + " " + h.flowTemperature + " "
                    + h.returnTemperature + " " + h.roomTemperature + " " + h.joules);
        }
        if (backup != null) p.setProperty("plant.backup", backup.heatJoules + " " + backup.onSeconds);
        p.setProperty("plant.sums", irradiationJoulesPerM2 + " " + collectorJoules + " " + drawnJoules + " "
                + drawnLitres + " " + heatingJoules + " " + auxiliaryJoules + " " + pendingDrawLitres);
        StringBuilder o = new StringBuilder();
        for (long n : outputSeconds) o.append(n).append(' ');
        p.setProperty("plant.outputSeconds", o.toString().trim());
    }

    synchronized void restore(Properties p) {
        second = Long.parseLong(p.getProperty("plant.second"));
        collectorTemperature = Double.parseDouble(p.getProperty("plant.collector"));
        for (Store st : stores) {
            String[] w = p.getProperty("plant.store" + st.number).split(" ");
            for (int i = 0; i < st.layers.length; i++) st.layers[i] = Double.parseDouble(w[i]);
            st.solarJoules = Double.parseDouble(p.getProperty("plant.store" + st.number + ".solar"));
        }
        for (Heating h : heatings) {
            String[] w = p.getProperty("plant.heating" + h.number).split(" ");
            h.mixer = Double.parseDouble(w[0]);
            h.flowTemperature = Double.parseDouble(w[1]);
            h.returnTemperature = Double.parseDouble(w[2]);
            h.roomTemperature = Double.parseDouble(w[3]);
            h.joules = Double.parseDouble(w[4]);
        }
        if (backup != null) {
            String[] w = p.getProperty("plant.backup").split(" ");
            backup.heatJoules = Double.parseDouble(w[0]);
            backup.onSeconds = Long.parseLong(w[1]);
        }
        String[] s = p.getProperty("plant.sums").split(" ");
        irradiationJoulesPerM2 = Double.parseDouble(s[0]);
        collectorJoules = Double.parseDouble(s[1]);
        drawnJoules = Double.parseDouble(s[2]);
        drawnLitres = Double.parseDouble(s[3]);
        heatingJoules = Double.parseDouble(s[4]);
        auxiliaryJoules = Double.parseDouble(s[5]);
        pendingDrawLitres = Double.parseDouble(s[6]);
        String[] o = p.getProperty("plant.outputSeconds").split(" ");
        for (int i = 0; i < outputSeconds.length; i++) outputSeconds[i] = Long.parseLong(o[i]);
        observeWeather();
    }
}
