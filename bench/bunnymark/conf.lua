function love.conf(t)
  t.window.width = 800
  t.window.height = 450
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
