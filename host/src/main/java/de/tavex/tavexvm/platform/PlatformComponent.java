package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

/** A device the firmware creates and hands to the controller. */
public interface PlatformComponent {
    /** Called when the firmware hands the device to the controller. */
    default void attach(Controller controller) {}
}
