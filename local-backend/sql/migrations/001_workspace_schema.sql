-- Workspaces, their job records, row-level security and the procedures the
-- desktop program calls. Written to apply to a hosted Supabase project as well
-- as to the local backend: it relies only on the auth and storage schemas and
-- the anon/authenticated roles that a hosted project has.

create schema app_private;

-- Policies run as the caller and call the permission helpers below, so the
-- API roles may use the schema; none of its tables is granted to them.
grant usage on schema app_private to anon, authenticated;

-- ---------------------------------------------------------------------------
-- Roles and what each may do. This is the one place that knows which roles
-- hold which permission; policies and procedures ask these helpers.

create function app_private.roles() returns text[]
  language sql immutable
  as $$
    select array['owner', 'admin', 'project_manager', 'site_lead', 'field_tech',
                 'subcontractor', 'client_viewer', 'read_only', 'member']
  $$;

create function app_private.write_roles() returns text[]
  language sql immutable
  as $$ select array['owner', 'admin', 'project_manager', 'site_lead', 'field_tech', 'subcontractor'] $$;

create function app_private.upload_roles() returns text[]
  language sql immutable
  as $$ select array['owner', 'admin', 'project_manager', 'site_lead', 'field_tech', 'subcontractor'] $$;

create function app_private.project_roles() returns text[]
  language sql immutable
  as $$ select array['owner', 'admin', 'project_manager'] $$;

create function app_private.team_roles() returns text[]
  language sql immutable
  as $$ select array['owner', 'admin'] $$;

-- ---------------------------------------------------------------------------
-- Tables.

create table public.organizations (
  id uuid primary key default gen_random_uuid(),
  name text not null,
  slug text unique,
  company_name text,
  logo_url text,
  logo_path text,
  created_at timestamptz default now()
);

create table public.organization_members (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  user_id uuid not null references auth.users on delete cascade,
  role text not null check (role = any (app_private.roles())),
  created_at timestamptz default now(),
  unique (organization_id, user_id)
);
create index organization_members_user_id_idx on public.organization_members (user_id);

create table public.organization_invites (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  email text not null,
  role text not null check (role = any (app_private.roles())),
  status text not null default 'pending'
    check (status in ('pending', 'accepted', 'revoked', 'expired')),
  expires_at timestamptz,
  created_at timestamptz default now()
);
create index organization_invites_organization_id_idx on public.organization_invites (organization_id);

-- The acceptance token lives apart from the invitation so that no grant on
-- organization_invites can ever expose it; only its digest is kept, the token
-- itself travels in the invitation mail.
create table app_private.invite_tokens (
  invite_id uuid primary key references public.organization_invites on delete cascade,
  token_sha256 bytea unique not null
);

create table app_private.mail_outbox (
  id bigserial primary key,
  recipient text not null,
  subject text not null,
  body text not null,
  created_at timestamptz not null default now(),
  delivered_at timestamptz
);

create table public.sites (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  name text not null,
  address text,
  status text not null default 'active' check (status in ('active', 'pending', 'closed')),
  created_at timestamptz default now(),
  -- Target of the children's (site_id, organization_id) key, which keeps a
  -- child in the workspace of its site.
  unique (id, organization_id)
);
create index sites_organization_id_idx on public.sites (organization_id, created_at);

-- Children name their site together with their workspace: a plain key on
-- site_id alone would let a row of one workspace hang off another workspace's
-- site (foreign keys are checked without row-level security) and be deleted
-- by that workspace's site removal.
create table public.assets (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  site_id uuid not null,
  type text,
  model text,
  serial text,
  ip text,
  location text,
  status text not null default 'pending' check (status in ('pending', 'installed', 'issue')),
  notes text,
  created_at timestamptz default now(),
  updated_at timestamptz default now(),
  foreign key (site_id, organization_id) references public.sites (id, organization_id) on delete cascade
);
create index assets_organization_id_idx on public.assets (organization_id, created_at);
create index assets_site_id_idx on public.assets (site_id);

create table public.cable_runs (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  site_id uuid not null,
  from_location text not null,
  to_location text not null,
  -- Free text: the program offers a list of cable types but stores any label.
  cable_type text not null,
  length_ft double precision,
  label text not null,
  notes text not null,
  created_at timestamptz default now(),
  foreign key (site_id, organization_id) references public.sites (id, organization_id) on delete cascade
);
create index cable_runs_organization_id_idx on public.cable_runs (organization_id, created_at);
create index cable_runs_site_id_idx on public.cable_runs (site_id);

create table public.punch_items (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  site_id uuid not null,
  title text not null,
  category text,
  priority text not null default 'medium' check (priority in ('critical', 'high', 'medium', 'low')),
  status text not null default 'open' check (status in ('open', 'resolved')),
  assignee text,
  -- A calendar day; the program sends and reads "yyyy-MM-dd".
  due_date date,
  notes text,
  created_at timestamptz default now(),
  updated_at timestamptz default now(),
  foreign key (site_id, organization_id) references public.sites (id, organization_id) on delete cascade
);
create index punch_items_organization_id_idx on public.punch_items (organization_id, created_at);
create index punch_items_site_id_idx on public.punch_items (site_id);

create table public.turnover_checklist (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  site_id uuid not null,
  item text not null,
  complete boolean not null default false,
  sort_order bigint not null default 0,
  created_at timestamptz default now(),
  foreign key (site_id, organization_id) references public.sites (id, organization_id) on delete cascade
);
create index turnover_checklist_site_id_idx on public.turnover_checklist (site_id, sort_order);
create index turnover_checklist_organization_id_idx on public.turnover_checklist (organization_id);

-- A photo may belong to an asset, a punch item or a site, so entity_id cannot
-- be a foreign key; removing an entity removes its photos by trigger instead.
create table public.photos (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  storage_path text not null,
  file_name text,
  entity_type text not null check (entity_type in ('asset', 'punch_item', 'site')),
  entity_id uuid not null,
  uploaded_by uuid default auth.uid() references auth.users on delete set null,
  created_at timestamptz default now()
);
create index photos_entity_idx on public.photos (organization_id, entity_type, entity_id);

create table public.team_members (
  id uuid primary key default gen_random_uuid(),
  organization_id uuid not null references public.organizations on delete cascade,
  name text not null,
  email text not null default '',
  -- A label, not a grant: any text is kept as typed.
  role text not null default 'member',
  phone text not null default '',
  site_ids uuid[] not null default '{}',
  created_at timestamptz default now(),
  updated_at timestamptz default now()
);
create index team_members_organization_id_idx on public.team_members (organization_id, name);

-- ---------------------------------------------------------------------------
-- Housekeeping triggers.

create function app_private.touch_updated_at() returns trigger
  language plpgsql
  set search_path = ''
  as $$
  begin
    new.updated_at := now();
    return new;
  end
  $$;

create trigger assets_touch before update on public.assets
  for each row execute function app_private.touch_updated_at();
create trigger punch_items_touch before update on public.punch_items
  for each row execute function app_private.touch_updated_at();
create trigger team_members_touch before update on public.team_members
  for each row execute function app_private.touch_updated_at();

-- Parses the leading segment of a storage path as a workspace id. Paths come
-- from users, so anything that is not a UUID yields null rather than an error.
create function app_private.path_workspace(path text) returns uuid
  language sql immutable
  set search_path = ''
  as $$
    select case
      when split_part(path, '/', 1) ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
        then split_part(path, '/', 1)::uuid
    end
  $$;

-- When an asset, punch item or site goes (also through a cascade), its photo
-- rows and their stored files go with it. Runs as owner because the deleting
-- role need not be allowed to remove photos itself, and only touches files
-- inside the photo's own workspace folder.
create function app_private.remove_entity_photos() returns trigger
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    kind text := tg_argv[0];
  begin
    delete from storage.objects o
      using public.photos p
      where p.entity_type = kind
        and p.entity_id = old.id
        and p.organization_id = old.organization_id
        and o.bucket_id = 'photos'
        and o.name = p.storage_path
        and app_private.path_workspace(o.name) = p.organization_id;
    delete from public.photos p
      where p.entity_type = kind
        and p.entity_id = old.id
        and p.organization_id = old.organization_id;
    return old;
  end
  $$;

create trigger assets_remove_photos after delete on public.assets
  for each row execute function app_private.remove_entity_photos('asset');
create trigger punch_items_remove_photos after delete on public.punch_items
  for each row execute function app_private.remove_entity_photos('punch_item');
create trigger sites_remove_photos after delete on public.sites
  for each row execute function app_private.remove_entity_photos('site');

-- ---------------------------------------------------------------------------
-- Permission helpers. Security definer so that policies on
-- organization_members can ask about memberships without recursing into
-- their own policy; they only ever answer for the calling user.

create function app_private.has_role(org uuid, allowed text[]) returns boolean
  language sql stable
  security definer
  set search_path = ''
  as $$
    select exists (
      select 1 from public.organization_members m
      where m.organization_id = org
        and m.user_id = auth.uid()
        and m.role = any (allowed)
    )
  $$;

create function app_private.is_member(org uuid) returns boolean
  language sql stable
  security definer
  set search_path = ''
  as $$ select app_private.has_role(org, app_private.roles()) $$;

-- The caller's workspaces. Read policies use it as an uncorrelated subquery so
-- the membership lookup runs once per statement rather than once per row.
create function app_private.my_workspaces() returns setof uuid
  language sql stable
  security definer
  set search_path = ''
  as $$
    select m.organization_id from public.organization_members m where m.user_id = auth.uid()
  $$;

create function app_private.can_write(org uuid) returns boolean
  language sql stable
  security definer
  set search_path = ''
  as $$ select app_private.has_role(org, app_private.write_roles()) $$;

create function app_private.can_upload_files(org uuid) returns boolean
  language sql stable
  security definer
  set search_path = ''
  as $$ select app_private.has_role(org, app_private.upload_roles()) $$;

create function app_private.can_manage_project(org uuid) returns boolean
  language sql stable
  security definer
  set search_path = ''
  as $$ select app_private.has_role(org, app_private.project_roles()) $$;

create function app_private.can_manage_team(org uuid) returns boolean
  language sql stable
  security definer
  set search_path = ''
  as $$ select app_private.has_role(org, app_private.team_roles()) $$;

-- ---------------------------------------------------------------------------
-- Privileges. A hosted project grants everything in public to both API roles
-- by default; start from nothing and grant only what the policies expect.

revoke all on public.organizations, public.organization_members, public.organization_invites,
  public.sites, public.assets, public.cable_runs, public.punch_items,
  public.turnover_checklist, public.photos, public.team_members
  from public, anon, authenticated;
revoke all on all tables in schema app_private from public, anon, authenticated;
revoke all on all sequences in schema app_private from public, anon, authenticated;

grant select on public.organizations to authenticated;
grant update (name, company_name) on public.organizations to authenticated;
grant select on public.organization_members to authenticated;
grant select on public.organization_invites to authenticated;
grant select, insert, update, delete on public.sites, public.assets, public.cable_runs,
  public.punch_items, public.team_members, public.turnover_checklist to authenticated;
grant select, insert, delete on public.photos to authenticated;

-- ---------------------------------------------------------------------------
-- Row-level security.

alter table public.organizations enable row level security;
alter table public.organization_members enable row level security;
alter table public.organization_invites enable row level security;
alter table public.sites enable row level security;
alter table public.assets enable row level security;
alter table public.cable_runs enable row level security;
alter table public.punch_items enable row level security;
alter table public.turnover_checklist enable row level security;
alter table public.photos enable row level security;
alter table public.team_members enable row level security;

create policy members_read on public.organizations for select to authenticated
  using (id in (select app_private.my_workspaces()));
create policy managers_rename on public.organizations for update to authenticated
  using (app_private.can_manage_project(id))
  with check (app_private.can_manage_project(id));

create policy members_read on public.organization_members for select to authenticated
  using (organization_id in (select app_private.my_workspaces()));

create policy team_managers_read on public.organization_invites for select to authenticated
  using (app_private.can_manage_team(organization_id));

-- The job records share one set of rules: members read, writers change.
do $$
declare
  t text;
begin
  foreach t in array array['sites', 'assets', 'cable_runs', 'punch_items', 'team_members'] loop
    execute format(
      'create policy members_read on public.%I for select to authenticated
         using (organization_id in (select app_private.my_workspaces()))', t);
    execute format(
      'create policy writers_insert on public.%I for insert to authenticated
         with check (app_private.can_write(organization_id))', t);
    execute format(
      'create policy writers_update on public.%I for update to authenticated
         using (app_private.can_write(organization_id))
         with check (app_private.can_write(organization_id))', t);
    execute format(
      'create policy writers_delete on public.%I for delete to authenticated
         using (app_private.can_write(organization_id))', t);
  end loop;
end
$$;

-- Checklist items: writers manage them, and every member may tick them off.
-- Ticking sends the whole item back, so the check compares the other columns
-- with the stored row instead of restricting which columns an update names.
create policy members_read on public.turnover_checklist for select to authenticated
  using (organization_id in (select app_private.my_workspaces()));
create policy writers_insert on public.turnover_checklist for insert to authenticated
  with check (app_private.can_write(organization_id));
create policy members_update on public.turnover_checklist for update to authenticated
  using (app_private.is_member(organization_id))
  with check (app_private.is_member(organization_id));
create policy writers_delete on public.turnover_checklist for delete to authenticated
  using (app_private.can_write(organization_id));

create function app_private.guard_checklist_update() returns trigger
  language plpgsql
  set search_path = ''
  as $$
  begin
    if app_private.can_write(old.organization_id) and app_private.can_write(new.organization_id) then
      return new;
    end if;
    if new.id is distinct from old.id
       or new.organization_id is distinct from old.organization_id
       or new.site_id is distinct from old.site_id
       or new.item is distinct from old.item
       or new.sort_order is distinct from old.sort_order
       or new.created_at is distinct from old.created_at then
      raise exception 'Your role may only tick checklist items off, not edit them'
        using errcode = '42501';
    end if;
    return new;
  end
  $$;

create trigger turnover_checklist_guard before update on public.turnover_checklist
  for each row execute function app_private.guard_checklist_update();

create policy members_read on public.photos for select to authenticated
  using (organization_id in (select app_private.my_workspaces()));
create policy uploaders_insert on public.photos for insert to authenticated
  with check (app_private.can_upload_files(organization_id));
create policy uploaders_delete on public.photos for delete to authenticated
  using (app_private.can_upload_files(organization_id));

-- ---------------------------------------------------------------------------
-- Procedures. Each runs as its owner with an empty search path and checks the
-- caller itself; only signed-in users may call them.

create function app_private.require_user() returns uuid
  language plpgsql stable
  set search_path = ''
  as $$
  declare
    uid uuid := auth.uid();
  begin
    if uid is null then
      raise exception 'You must be signed in' using errcode = '42501';
    end if;
    return uid;
  end
  $$;

-- btrim() alone keeps tabs and line breaks, which would let a name of only
-- blanks through.
create function app_private.trim_blank(value text) returns text
  language sql immutable
  set search_path = ''
  as $$ select regexp_replace(coalesce(value, ''), '^[[:space:]]+|[[:space:]]+$', '', 'g') $$;

-- A short, readable, unique key for a workspace name.
create function app_private.slugify(name text) returns text
  language sql immutable
  set search_path = ''
  as $$
    select coalesce(nullif(trim(both '-' from
      regexp_replace(lower(name), '[^a-z0-9]+', '-', 'g')), ''), 'workspace')
  $$;

create function public.create_first_organization(org_name text) returns json
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    clean_name text := app_private.trim_blank(org_name);
    base_slug text;
    candidate text;
    org public.organizations;
  begin
    if clean_name = '' then
      raise exception 'Workspace name must not be empty' using errcode = '22023';
    end if;
    base_slug := left(app_private.slugify(clean_name), 48);
    candidate := base_slug;
    loop
      begin
        insert into public.organizations (name, slug)
          values (clean_name, candidate)
          returning * into org;
        exit;
      exception when unique_violation then
        candidate := base_slug || '-' || left(replace(gen_random_uuid()::text, '-', ''), 6);
      end;
    end loop;
    insert into public.organization_members (organization_id, user_id, role)
      values (org.id, uid, 'owner');
    return to_json(org);
  end
  $$;

create function public.create_org_invite(
  target_org_id uuid, invite_email text, invite_role text, expires_days integer)
  returns json
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    clean_email text := app_private.trim_blank(invite_email);
    org public.organizations;
    invite public.organization_invites;
    token text;
  begin
    if not app_private.can_manage_team(target_org_id) then
      raise exception 'Only owners and admins can invite people to this workspace'
        using errcode = '42501';
    end if;
    if clean_email !~ '^[^@[:space:]]+@[^@[:space:]]+$' then
      raise exception 'Invalid e-mail address: %', clean_email using errcode = '22023';
    end if;
    if invite_role is null or not (invite_role = any (app_private.roles())) then
      raise exception 'Unknown role: %', invite_role using errcode = '22023';
    end if;
    if expires_days is null or expires_days < 1 then
      raise exception 'An invitation must expire after at least one day' using errcode = '22023';
    end if;

    select * into org from public.organizations where id = target_org_id;
    -- The name is the user's own text and lands in a mail header.
    org.name := regexp_replace(org.name, '[[:cntrl:]]+', ' ', 'g');
    insert into public.organization_invites (organization_id, email, role, status, expires_at)
      values (target_org_id, clean_email, invite_role, 'pending',
              now() + make_interval(days => expires_days))
      returning * into invite;

    -- 256 bits from the server's strong random source, as hex.
    token := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
    insert into app_private.invite_tokens (invite_id, token_sha256)
      values (invite.id, sha256(convert_to(token, 'UTF8')));

    insert into app_private.mail_outbox (recipient, subject, body)
      values (
        clean_email,
        'You are invited to ' || org.name || ' on Ternwhistle',
        'You have been invited to join the workspace "' || org.name || '" on Ternwhistle as '
          || initcap(replace(invite_role, '_', ' ')) || '.' || chr(10) || chr(10)
          || 'Invitation code: ' || token || chr(10)
          || 'This invitation expires on '
          || to_char(invite.expires_at at time zone 'UTC', 'YYYY-MM-DD HH24:MI') || ' UTC.' || chr(10));

    return to_json(invite);
  end
  $$;

create function public.revoke_org_invite(invite_id uuid) returns void
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    org_id uuid;
  begin
    select i.organization_id into org_id
      from public.organization_invites i where i.id = revoke_org_invite.invite_id;
    -- Invitations of workspaces the caller does not belong to do not exist for them.
    if org_id is null or not app_private.is_member(org_id) then
      raise exception 'Invitation not found' using errcode = 'P0001';
    end if;
    if not app_private.can_manage_team(org_id) then
      raise exception 'Only owners and admins can revoke invitations' using errcode = '42501';
    end if;
    update public.organization_invites i set status = 'revoked'
      where i.id = revoke_org_invite.invite_id and i.status = 'pending';
    delete from app_private.invite_tokens t where t.invite_id = revoke_org_invite.invite_id;
  end
  $$;

create function public.delete_my_account() returns void
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    solo uuid[];
  begin
    -- Workspaces nobody else belongs to go with the account, files included;
    -- shared workspaces stay with their other members.
    select coalesce(array_agg(m.organization_id), '{}') into solo
      from public.organization_members m
      where m.user_id = uid
        and not exists (
          select 1 from public.organization_members o
          where o.organization_id = m.organization_id and o.user_id <> uid);

    delete from storage.objects o
      where o.bucket_id = 'photos' and app_private.path_workspace(o.name) = any (solo);
    delete from public.organizations where id = any (solo);
    update storage.objects set owner = null where owner = uid;
    delete from auth.users where id = uid;
  end
  $$;

revoke all on function public.create_first_organization(text),
  public.create_org_invite(uuid, text, text, integer),
  public.revoke_org_invite(uuid),
  public.delete_my_account()
  from public, anon;
grant execute on function public.create_first_organization(text),
  public.create_org_invite(uuid, text, text, integer),
  public.revoke_org_invite(uuid),
  public.delete_my_account()
  to authenticated;

-- Internal helpers are callable by the API roles only where policies need them.
revoke all on all functions in schema app_private from public, anon, authenticated;
grant execute on function app_private.roles(), app_private.has_role(uuid, text[]),
  app_private.is_member(uuid), app_private.my_workspaces(), app_private.can_write(uuid),
  app_private.can_upload_files(uuid), app_private.can_manage_project(uuid),
  app_private.can_manage_team(uuid), app_private.write_roles(), app_private.upload_roles(),
  app_private.project_roles(), app_private.team_roles(), app_private.path_workspace(text),
  app_private.guard_checklist_update(), app_private.touch_updated_at()
  to anon, authenticated;
