-- The LOVE side of bench/compare-sprites.sh: N moving sprites of one image, each tinted, drawn
-- one by one (LOVE batches them) into an 800x450 window without vsync, as bench/sprites moves and
-- draws its own; a second of frames first, then frames per second over the given time.
--
--   love bench/bunnymark COUNT IMAGE.bmp SECONDS   ->   bunnymark COUNT SIZE fps FPS renderer "NAME"
local count, size, seconds, image
local sprites = {}
local frames, started, warm = 0, nil, nil
function love.load(args)
  count = tonumber(args[1]) or 1000
  local path = args[2]
  seconds = tonumber(args[3]) or 5
  local data = love.image.newImageData(love.filesystem.newFileData(io.open(path, "rb"):read("*a"), "sprite.bmp"))
  image = love.graphics.newImage(data)
  size = image:getWidth()
  love.math.setRandomSeed(7)
  for i = 1, count do
    sprites[i] = {x = love.math.random() * (800 - size), y = love.math.random() * (450 - size),
                  dx = love.math.random() * 2 - 1, dy = love.math.random() * 2 - 1,
                  r = love.math.random(), g = love.math.random(), b = love.math.random()}
  end
  warm = love.timer.getTime()
end
function love.update()
  for i = 1, count do
    local s = sprites[i]
    local x, y = s.x + s.dx, s.y + s.dy
    if x < 0 or x > 800 - size then s.dx = -s.dx; x = x + 2 * s.dx end
    if y < 0 or y > 450 - size then s.dy = -s.dy; y = y + 2 * s.dy end
    s.x, s.y = x, y
  end
end
function love.draw()
  love.graphics.clear(0.63, 0.63, 0.63)
  for i = 1, count do
    local s = sprites[i]
    love.graphics.setColor(s.r, s.g, s.b)
    love.graphics.draw(image, s.x, s.y)
  end
  local now = love.timer.getTime()
  if not started then
    if now - warm >= 1 then started = now; frames = 0 end
  else
    frames = frames + 1
    if now - started >= seconds then
      local _, _, _, device = love.graphics.getRendererInfo()
      print(string.format("bunnymark %d %d fps %.1f renderer \"%s\"", count, size, frames / (now - started), device))
      love.event.quit()
    end
  end
end
