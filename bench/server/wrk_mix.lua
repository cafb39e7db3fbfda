-- The closed-loop write-heavy mix of server_bench for wrk, whose client costs far less CPU a
-- request than server_bench's thread per client: 10 % sign-ins of new devices, 40 % ranking
-- writes, 35 % top-100 reads, 15 % commits of a 4 KB saved game.
--   PLAYERS=file [MIX=10,40,35,15] [PAUSE=ms] wrk -t4 -c1000 -d10s --latency -s wrk_mix.lua http://127.0.0.1:PORT
-- PAUSE makes each connection wait that long after an answer before its next request: 1,000
-- connections pausing 30 ms offer about 30,000 requests a second, a load below the closed loop's.
-- PLAYERS holds "token player_id" lines, one signed-in player each (see run.sh); each of the
-- four wrk threads writes as its own quarter of them, so a player's saves mostly come in order.
local players, weights, counter, share = {}, {}, 0, 0
local threads, count = {}, 0
local save
local pause = tonumber(os.getenv("PAUSE") or "0")

function setup(thread)
  count = count + 1
  thread:set("tid", count)
  table.insert(threads, thread)
end

function init(args)
  for line in io.lines(os.getenv("PLAYERS")) do
    local token, id = line:match("(%S+) (%S+)")
    players[#players + 1] = {token, id}
  end
  share = math.floor(#players / 4)
  for w in string.gmatch(os.getenv("MIX") or "10,40,35,15", "%d+") do weights[#weights + 1] = tonumber(w) end
  for i = 2, #weights do weights[i] = weights[i] + weights[i - 1] end
  math.randomseed(tid * 7919 + os.time())
  save = '{"data":"' .. string.rep("c3Nz", 1366) .. '","play_time_ms":'
  statuses = {}
end

function request()
  counter = counter + 1
  local roll = math.random(100)
  local p = players[(math.random(share) - 1) * 4 + ((tid - 1) % 4) + 1]
  local auth = {["Authorization"] = "Bearer " .. p[1], ["Content-Type"] = "application/json"}
  if roll <= weights[1] then
    return wrk.format("POST", "/v1/auth/device", {["Content-Type"] = "application/json"},
      '{"device_id":"wrk-' .. os.time() .. '-' .. tid .. '-' .. counter .. '"}')
  elseif roll <= weights[2] then
    return wrk.format("PUT", "/v1/documents/RANK/" .. p[2], auth,
      '{"fields":{"Nick":{"string":"Bench"},"Score":{"integer":' .. math.random(1000000) ..
      '},"Date":{"timestamp":"2026-12-01T10:00:00Z"},"Icon":{"integer":3}}}')
  elseif roll <= weights[3] then
    return wrk.format("GET", "/v1/documents/RANK?order_by=Score&limit=100")
  end
  -- Play times grow from run to run, so a later run's saves are not older than the last one's.
  return wrk.format("PUT", "/v1/saves/game_save_name", auth,
    save .. string.format("%d", (os.time() - 1798000000) * 10000 + counter) .. '}')
end

if pause > 0 then
  function delay()
    return pause
  end
end

function response(status, headers, body)
  statuses[status] = (statuses[status] or 0) + 1
end

function done(summary, latency, requests)
  local all = {}
  for _, t in ipairs(threads) do
    for k, v in pairs(t:get("statuses")) do all[k] = (all[k] or 0) + v end
  end
  local line = "answers by status:"
  for k, v in pairs(all) do line = line .. " " .. k .. "=" .. v end
  print(line .. " (a 409 is a save that met a later one of its player, from another connection)")
end
