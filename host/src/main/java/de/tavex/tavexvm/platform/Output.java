package de.tavex.tavexvm.platform;

/** The seven outputs (relays and signal outputs); the firmware writes each as a value of a type. */
public class Output implements PlatformComponent {
    private final int[] typeMasks;
    private final int[] values;
    private final int[] types;

    public Output(int[] typeMasks) {
        this.typeMasks = typeMasks.clone();
        this.values = new int[typeMasks.length];
        this.types = new int[typeMasks.length];
    }

    public void setOutputValueForType(int output, int type, int value) {
        synchronized (values) {
            if (output < 0 || output >= values.length) return;
            values[output] = value;
            types[output] = type;
        }
    }

    public int getValue(int output) {
        synchronized (values) {
            return values[output];
        }
    }

    public int getType(int output) {
        synchronized (values) {
            return types[output];
        }
    }

    public int[] getTypeMasks() { return typeMasks.clone(); }
}
