package de.tavex.tavexvm.sim;

/**
 * The weather over the day at the installation's site: the irradiance on the
 * collector plane and the outdoor temperature.
 *
 * Irradiance: the sun's position from the latitude, the declination of the
 * day (Cooper's formula) and the hour angle of the solar time; the clear-sky
 * direct normal irradiance by Meinel and Meinel's air-mass model,
 * 1367 W/m^2 x 0.7^(AM^0.678), with a diffuse part of a tenth of it from the
 * whole sky; the direct part falls on the tilted plane by the angle of
 * incidence (Duffie and Beckman, eq. 1.6.2). A cloudy day takes a share of
 * that (the clearness) and lets it wander with passing clouds: a smooth,
 * seeded variation, so every run of the same day looks alike.
 *
 * Outdoor temperature: a cosine between the day's minimum at 03:00 and its
 * maximum at 15:00 solar time.
 *
 * The run's seconds are local time (see RunClock); the sun follows the solar
 * time of the site's longitude, so at Munich in summer it stands highest at
 * about 13:15 on the controller's clock.
 */
final class Weather {
    final String name;
    final double latitude;      // degrees north
    final double longitude;     // degrees east
    final RunClock clock;
    final int firstDay;         // day of the year of the run's first day
    final double tilt;          // collector plane, degrees from horizontal
    final double azimuth;       // degrees from south, west positive
    final double clearness;     // share of the clear-sky irradiance
    final double variation;     // relative amplitude of passing clouds
    final double ambientMin;
    final double ambientMax;

    Weather(InstallationFile f, String name) {
        this.name = name;
        String p = "weather." + name + ".";
        if (!f.has(p + "clearness"))
            throw new IllegalArgumentException("--weather " + name + ": no such weather in " + f.source() + " ("
                    + String.join(", ", f.weathers()) + ")");
        latitude = f.number("site.latitude", 48.0, -66, 66);
        longitude = f.number("site.longitude", 11.6, -180, 180);
        firstDay = (int) f.whole("site.day", 172, 1, 365);
        clock = new RunClock(firstDay);
        tilt = f.number("collector.tilt", 45, 0, 90);
        azimuth = f.number("collector.azimuth", 0, -180, 180);
        clearness = f.number(p + "clearness", 1, 0, 1.2);
        variation = f.number(p + "variation", 0, 0, 1);
        ambientMin = f.number(p + "ambient.min", 10, -40, 50);
        ambientMax = f.number(p + "ambient.max", 20, -40, 50);
    }

    /** The clear-sky irradiance on the collector plane, W/m^2, at the run's second. */
    double clearSky(long runSecond) {
        int day = clock.local(runSecond).getDayOfYear();
        double hours = clock.solarHours(runSecond, longitude);
        double phi = Math.toRadians(latitude);
        double delta = Math.toRadians(23.45 * Math.sin(Math.toRadians(360.0 * (284 + day) / 365)));
        double omega = Math.toRadians(15 * (hours - 12));
        double cosZenith = Math.sin(phi) * Math.sin(delta) + Math.cos(phi) * Math.cos(delta) * Math.cos(omega);
        if (cosZenith <= 0.01) return 0;
        double airMass = 1 / cosZenith;
        double direct = 1367 * Math.pow(0.7, Math.pow(airMass, 0.678));
        double diffuseHorizontal = 0.1 * direct;
        double beta = Math.toRadians(tilt);
        double gamma = Math.toRadians(azimuth);
        double cosIncidence = Math.sin(delta) * Math.sin(phi) * Math.cos(beta)
                - Math.sin(delta) * Math.cos(phi) * Math.sin(beta) * Math.cos(gamma)
                + Math.cos(delta) * Math.cos(phi) * Math.cos(beta) * Math.cos(omega)
                + Math.cos(delta) * Math.sin(phi) * Math.sin(beta) * Math.cos(gamma) * Math.cos(omega)
                + Math.cos(delta) * Math.sin(beta) * Math.sin(gamma) * Math.sin(omega);
        return direct * Math.max(0, cosIncidence) + diffuseHorizontal * (1 + Math.cos(beta)) / 2;
    }

    /** The irradiance on the collector plane with the day's clouds, W/m^2. */
    double irradiance(long runSecond) {
        double g = clearSky(runSecond) * clearness;
        if (variation > 0) g *= Math.max(0, 1 + variation * clouds(runSecond));
        return g;
    }

    /**
     * Passing clouds between -1 and 1: three slow waves of fixed periods and
     * phases (12, 31 and 67 minutes), so the same day gives the same clouds.
     */
    static double clouds(long runSecond) {
        double t = runSecond;
        return (Math.sin(2 * Math.PI * t / 720 + 0.3) + Math.sin(2 * Math.PI * t / 1860 + 1.7)
                + Math.sin(2 * Math.PI * t / 4020 + 4.1)) / 3;
    }

    /** The outdoor temperature, degrees Celsius. */
    double ambient(long runSecond) {
        double hours = clock.solarHours(runSecond, longitude);
        double mean = (ambientMin + ambientMax) / 2;
        double amplitude = (ambientMax - ambientMin) / 2;
        return mean - amplitude * Math.cos(2 * Math.PI * (hours - 3) / 24);
    }
}
