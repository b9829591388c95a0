"""What the end-to-end tests and the benchmarks do to python-dbusmock's upower template."""

import dbus
import dbusmock

DISPLAY_DEVICE = '/org/freedesktop/UPower/devices/DisplayDevice'


def answer_display_device_after(system_bus, delay_s):
    """From now on the display device and its path are given only after delay_s; signals still go out at once."""
    sleep = f'time.sleep({delay_s}); '
    for path, interface, name, in_signature, out_signature, code in [
        (DISPLAY_DEVICE, dbus.PROPERTIES_IFACE, 'GetAll', 's', 'a{sv}', 'ret = self.props[args[0]]'),
        (DISPLAY_DEVICE, dbus.PROPERTIES_IFACE, 'Get', 'ss', 'v', 'ret = self.props[args[0]][args[1]]'),
        ('/org/freedesktop/UPower', 'org.freedesktop.UPower', 'GetDisplayDevice', '', 'o',
         f'ret = dbus.ObjectPath("{DISPLAY_DEVICE}")'),
    ]:
        mock = dbus.Interface(system_bus.get_object('org.freedesktop.UPower', path), dbusmock.MOCK_IFACE)
        mock.AddMethod(interface, name, in_signature, out_signature, sleep + code)
