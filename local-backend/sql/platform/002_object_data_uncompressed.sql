-- Downloads read an object's data a piece at a time. Stored uncompressed, a
-- piece is read from where it lies; compressed, every piece would first
-- decompress all that comes before it. Photos hardly compress anyway.
alter table storage.objects alter column data set storage external;
