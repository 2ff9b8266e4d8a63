package de.tavex.tavexvm.platform;

import java.util.function.IntBinaryOperator;

/** The ten measurement inputs; the firmware reads each as a value of a requested type. */
public class Input implements PlatformComponent {
    private final int[] typeMasks;
    private volatile IntBinaryOperator source = (input, type) -> 0;

    public Input(int[] typeMasks) {
        this.typeMasks = typeMasks.clone();
    }

    public int getInputValueForType(int input, int type) { return source.applyAsInt(input, type); }

    /** What the inputs answer: (input, type) to value. */
    public void setSource(IntBinaryOperator source) { this.source = source; }

    public int[] getTypeMasks() { return typeMasks.clone(); }
}
