-- The private bucket for photo files and who may touch its objects. An
-- object's first path segment is its workspace's id: members may read (and so
-- sign) the files of their workspaces, roles that may upload add and remove
-- them. Downloads go only through signed addresses.

insert into storage.buckets (id, name, public, file_size_limit)
  values ('photos', 'photos', false, 26214400)
  on conflict (id) do update
    set public = excluded.public, file_size_limit = excluded.file_size_limit;

create policy photos_members_read on storage.objects for select to authenticated
  using (bucket_id = 'photos'
         and app_private.path_workspace(name) in (select app_private.my_workspaces()));

create policy photos_uploaders_insert on storage.objects for insert to authenticated
  with check (bucket_id = 'photos'
              and app_private.can_upload_files(app_private.path_workspace(name)));

create policy photos_uploaders_delete on storage.objects for delete to authenticated
  using (bucket_id = 'photos'
         and app_private.can_upload_files(app_private.path_workspace(name)));
