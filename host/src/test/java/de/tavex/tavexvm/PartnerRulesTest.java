package de.tavex.tavexvm;

import static de.tavex.tavexvm.ExportScenarios.assertPrinted;

import java.util.Arrays;

import org.junit.jupiter.api.Test;

/** A threshold with a partner, set through the host, keeps its gap in both units. */
class PartnerRulesTest {
    static final int VORLAUF_MAX_C = 13734;     // Heizung_Heizkreis1_TVorlaufMax_C
    static final int VORLAUF_MAX_F = 13735;     // Heizung_Heizkreis1_TVorlaufMax_F
    static final int VORLAUF_MIN_C = 13815;     // Heizung_Heizkreis1_TVorlaufMin_C
    static final int VORLAUF_MIN_F = 13816;     // Heizung_Heizkreis1_TVorlaufMin_F
    static final int THERMOSTAT_EIN_C = 6717;   // Anlage_Wf1_Funktionsblock_TTh1Ein_C
    static final int THERMOSTAT_AUS_C = 6720;   // Anlage_Wf1_Funktionsblock_TTh1Aus_C

    public static final class Scenario {
        public static void main(String[] args) {
            Controller c = ExportScenarios.startHeadless();
            c.setValues(new int[] {VORLAUF_MIN_C, VORLAUF_MIN_F, THERMOSTAT_AUS_C}, new int[] {500, 1220, 500});
            // The maximum flow temperature offered below its partner lands one degree (two
            // degrees Fahrenheit, a gap of its own) above it; above it, it stays on the grid.
            int[] ids = {VORLAUF_MAX_C, VORLAUF_MAX_F, VORLAUF_MAX_C, VORLAUF_MAX_F};
            double[] wanted = {400.0, 1000.0, 700.0, 1500.0};
            System.out.println("MAX " + Arrays.toString(c.getApproxValues(ids, wanted, true)));
            // The minimum flow temperature stays below its partner by the same gaps.
            c.setValues(new int[] {VORLAUF_MAX_C, VORLAUF_MAX_F}, new int[] {600, 1400});
            int[] min = c.getApproxValues(new int[] {VORLAUF_MIN_C, VORLAUF_MIN_F}, new double[] {800.0, 1900.0}, true);
            System.out.println("MIN " + Arrays.toString(min));
            // A thermostat threshold steps past its partner's value.
            int[] th = c.getApproxValues(new int[] {THERMOSTAT_EIN_C, THERMOSTAT_EIN_C}, new double[] {502.0, 480.0}, true);
            System.out.println("THERMOSTAT " + Arrays.toString(th));
            System.out.println("DONE");
        }
    }

    @Test
    void thresholdsKeepTheirPartnersGapInBothUnits() throws Exception {
        String out = ExportScenarios.run(Scenario.class);
        assertPrinted(out,
                "MAX [510, 1240, 700, 1500]",
                "MIN [590, 1380]",
                "THERMOSTAT [510, 480]",
                "DONE");
    }
}
